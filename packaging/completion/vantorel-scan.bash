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
            _filedir '@(html|txt|xml|prom)'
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
            COMPREPLY=($(compgen -W 'tsv jsonl csv prometheus' -- "$cur"))
            return
            ;;
        --starttls)
            COMPREPLY=($(compgen -W 'auto none smtp lmtp imap pop3 ftp ldap xmpp xmpp-server postgres
                mysql nntp sieve irc rdp' -- "$cur"))
            return
            ;;
        --port)
            COMPREPLY=($(compgen -W '443 636' -- "$cur"))
            return
            ;;
        --sni | -j | --jobs | --timeout | --warn-days | --serve)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--input --port --ldaps --sni --starttls --jobs --timeout
            --classic-only --format --unordered --progress --quiet --report
            --ca-file --ca-path --check --warn-days --serve --verbose --help' -- "$cur"))
        return
    fi

    _known_hosts_real -- "$cur"
} &&
    complete -F _vantorel_scan vantorel-scan
