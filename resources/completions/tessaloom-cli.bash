# bash completion for tessaloom-cli                        -*- shell-script -*-
# Installed as share/bash-completion/completions/tessaloom-cli; bash-completion loads it the
# first time the command is completed.

_tessaloom_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    local commands='split join verify repair info crc32'
    local presets='floppy35 floppy525 zip100 cd650 cd700'
    local split_options='-s --size --preset -n --pieces -c --checksum --hashes --script
        --recovery --batch --new-dir --to-a --direct --via-temp --parents --yes -f --force -q --quiet'
    local join_options='--direct --via-temp --parents --yes -f --force -q --quiet'
    local info_options='--json' verify_options='--json -q --quiet' repair_options='--yes -q --quiet'
    # A set: our descriptor, or the first piece or .crc file of a plain numbered set.
    local set_files='@([qQ][vV][xX]|[cC][rR][cC]|000|001)'

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --preset)
            COMPREPLY=($(compgen -W "$presets" -- "$cur"))
            return
            ;;
        --size | --pieces | --recovery | -*([cq])[sn])
            return # a number
            ;;
    esac
    $split && return

    local command=${words[1]} options
    case $command in
        split) options=$split_options ;;
        join) options=$join_options ;;
        info) options=$info_options ;;
        verify) options=$verify_options ;;
        repair) options=$repair_options ;;
        crc32) options='' ;;
        *) return ;;
    esac
    options+=' --help'

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    # Which operand is being typed: the words so far that are neither options nor their
    # values. After "--" every word is an operand.
    local i operands=0 after_dashes=false
    for ((i = 2; i < cword; i++)); do
        if $after_dashes || [[ ${words[i]} != -* || ${words[i]} == - ]]; then
            ((operands++))
        elif [[ ${words[i]} == -- ]]; then
            after_dashes=true
        elif [[ ${words[i]} == @(--size|--preset|--pieces|--recovery|-*([cq])[sn]) ]]; then
            ((i++))
        fi
    done

    case $command in
        split)
            if ((operands == 0)); then _filedir; elif ((operands == 1)); then _filedir -d; fi
            ;;
        join)
            if ((operands == 0)); then _filedir "$set_files"; elif ((operands == 1)); then _filedir -d; fi
            ;;
        info | verify)
            ((operands == 0)) && _filedir "$set_files"
            ;;
        crc32)
            _filedir
            ;;
    esac
} &&
    complete -F _tessaloom_cli tessaloom-cli

# ex: filetype=sh
