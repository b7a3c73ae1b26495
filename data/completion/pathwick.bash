# Bash completion for pathwick. The options come from `pathwick --help` and the application ids
# after --source from `pathwick --list-apps` (the first tab-separated field of each line), so
# that neither list is kept here a second time. Anything else completes as a file name.

_pathwick()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()

    case $prev in
        --source)
            mapfile -t COMPREPLY < <(compgen -W "$("$1" --list-apps 2>/dev/null | cut -f1)" -- "$cur")
            return
            ;;
        --explain)
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        local options
        options=$("$1" --help 2>/dev/null | sed -n 's/^ *\(-h, \)\{0,1\}\(--[a-z-]*\).*/\2/p')
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    fi
}

complete -o default -F _pathwick pathwick
