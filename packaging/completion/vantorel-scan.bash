# bash completion for vantorel-scan

_vantorel_scan()
{
    local cur prev words cword
    _init_completion || return

    case $prev in
        -i | --input)
            _filedir
            return
            ;;
        --report)
            _filedir '@(html|txt|xml)'
            return
            ;;
        --ca-file)
            _filedir '@(pem|crt)'
            return
            ;;
        --ca-path)
            _filedir -d
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'tsv jsonl csv' -- "$cur"))
            return
            ;;
        --port)
            COMPREPLY=($(compgen -W '443 636' -- "$cur"))
            return
            ;;
        --sni | -j | --jobs | --timeout | --warn-days)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--input --port --ldaps --sni --jobs --timeout
            --classic-only --format --unordered --progress --quiet --report
            --ca-file --ca-path --check --warn-days --help' -- "$cur"))
        return
    fi

    _known_hosts_real -- "$cur"
} &&
    complete -F _vantorel_scan vantorel-scan
