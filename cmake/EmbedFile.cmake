# vantorel_embed_file(TARGET target INPUT file SYMBOL name)
# Compiles the bytes of a file into a target, so the program needs no data file at
# run time. The generated source defines
#   extern const unsigned char name[];   extern const std::size_t nameSize;
# and is rebuilt whenever the file changes. Needs nothing but CMake.
#
# Run as a script (cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=... -P EmbedFile.cmake)
# it writes that source.

if(CMAKE_SCRIPT_MODE_FILE)
    file(READ "${INPUT}" hex HEX)
    string(REPEAT "[0-9a-f]" 32 sixteenBytes)
    string(REGEX REPLACE "(${sixteenBytes})" "\\1\n" hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    file(WRITE "${OUTPUT}"
        "// Generated from ${INPUT}; do not edit.\n"
        "#include <cstddef>\n\n"
        "extern const unsigned char ${SYMBOL}[];\n"
        "extern const std::size_t ${SYMBOL}Size;\n\n"
        "alignas(4) const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\n"
        "const std::size_t ${SYMBOL}Size = sizeof(${SYMBOL});\n")
    return()
endif()

set(VANTOREL_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(vantorel_embed_file)
    cmake_parse_arguments(EMBED "" "TARGET;INPUT;SYMBOL" "" ${ARGN})
    set(output ${CMAKE_BINARY_DIR}/generated/embedded/${EMBED_SYMBOL}.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${EMBED_INPUT} -DOUTPUT=${output}
                -DSYMBOL=${EMBED_SYMBOL} -P ${VANTOREL_EMBED_SCRIPT}
        DEPENDS ${EMBED_INPUT} ${VANTOREL_EMBED_SCRIPT}
        COMMENT "Embedding ${EMBED_INPUT}"
        VERBATIM)
    # The command's own target lets a target of another folder use the output.
    add_custom_target(vantorel_embed_${EMBED_SYMBOL} DEPENDS ${output})
    add_dependencies(${EMBED_TARGET} vantorel_embed_${EMBED_SYMBOL})
    target_sources(${EMBED_TARGET} PRIVATE ${output})
endfunction()
