# bash completion for zyn-cli                                  -*- shell-script -*-
# Installed as share/bash-completion/completions/zyn-cli. The option lists
# follow 'zyn-cli COMMAND --help'; a test compares them.

_zyn_cli()
{
    local cur prev words cword
    _init_completion || return

    local commands="chart pair scores composite davison batch entries text graphcodes wheel report import export places"
    local birth="--name --person --user-folder --date --time --unknown-time --place
        --lat --lon --zone --summer --gregorian-start --house --orb-set"
    local pairopts="--with --sex --language"

    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -*) ;;
            *)
                command=${words[i]}
                break
                ;;
        esac
    done

    case $prev in
        --house)
            COMPREPLY=($(compgen -W "placidus koch equal" -- "$cur"))
            return
            ;;
        --language)
            COMPREPLY=($(compgen -W "UK DK" -- "$cur"))
            return
            ;;
        --sex)
            COMPREPLY=($(compgen -W "M F" -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W "aaf csv" -- "$cur"))
            return
            ;;
        --for)
            COMPREPLY=($(compgen -W "1 2" -- "$cur"))
            return
            ;;
        --layout)
            COMPREPLY=($(compgen -W "single double" -- "$cur"))
            return
            ;;
        --output)
            _filedir '@(png|svg|pdf)'
            return
            ;;
        --user-folder)
            _filedir -d
            return
            ;;
        --name | --person | --date | --time | --place | --lat | --lon | --zone | \
            --summer | --gregorian-start | --orb-set | --size | --printer)
            return
            ;;
    esac

    local options
    case $command in
        "")
            COMPREPLY=($(compgen -W "$commands --help" -- "$cur"))
            return
            ;;
        chart) options="$birth --json" ;;
        pair | scores | composite | davison) options="$birth --with --json" ;;
        batch)
            if [[ $cur != -* ]]; then
                _filedir
                return
            fi
            options="--user-folder"
            ;;
        entries | graphcodes) options="$birth $pairopts --json" ;;
        text) options="$birth $pairopts --for --json" ;;
        wheel) options="$birth --with --output --layout --size --bw --aspects --zero-aries-left
            --composite --davison" ;;
        report) options="$birth $pairopts --output --printer --charts --composite-page
            --davison-page --summary-only --no-contacts --no-graph" ;;
        import) options="--format --group --dry-run --json --user-folder" ;;
        export) options="--format --group --person --user-folder" ;;
        places) options="--country --limit --json --user-folder" ;;
        *) return ;;
    esac
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
} &&
    complete -F _zyn_cli zyn-cli

# ex: filetype=sh
