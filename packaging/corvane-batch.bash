# Bash completion of corvane-batch. The option list is the one
# "corvane-batch --help" shows; the test packaging_options_agree checks it.

_corvane_batch() {
  local cur prev words cword
  _init_completion || return

  case $prev in
    --benchmark)
      mapfile -t COMPREPLY < <(compgen -W 'ft06 ft10 ft20' -- "$cur")
      return ;;
    --selection)
      mapfile -t COMPREPLY < <(compgen -W 'roulette tournament random' -- "$cur")
      return ;;
    --to)
      mapfile -t COMPREPLY < <(compgen -W 'standard taillard dat' -- "$cur")
      return ;;
    --axis)
      mapfile -t COMPREPLY < <(compgen -W 'evaluations generations ms' -- "$cur")
      return ;;
    --instance)
      # A bundled instance's name, or a file.
      mapfile -t COMPREPLY < <(compgen -W "$("${words[0]}" --list-instances 2>/dev/null |
        awk '$6 == "closed" || $6 == "open" { print $1 }')" -- "$cur")
      _filedir
      return ;;
    --file | --trace | --schedule | --write-problem-file | --experiment | --csv)
      _filedir
      return ;;
    --charts | --out)
      _filedir -d
      return ;;
    --chart-format)
      mapfile -t COMPREPLY < <(compgen -W 'png svg pdf' -- "$cur")
      return ;;
    --by)
      mapfile -t COMPREPLY < <(compgen -W 'job machine both' -- "$cur")
      return ;;
    --population | --generations | --crossover | --mutation | --elite | --tournament | --seed | --runs | --jobs | \
      --shard | --target | --stagnation | --max-evaluations | --time-limit | --lower-bound | --upper-bound | \
      --makespan | --chart-size | --size)
      return ;;
  esac

  local commands='merge verify report convert gantt'
  local options='--benchmark --file --instance --lower-bound --upper-bound --list-instances --write-problem-file --population --generations --crossover --mutation --elite --selection --tournament --seed --runs --jobs --trace --schedule --json --charts --target --stagnation --max-evaluations --time-limit --out --record-trace --experiment --shard --list-runs --csv --makespan --to --axis --chart-format --chart-size --size --by --critical-path --help -h'
  if ((cword == 1)) && [[ $cur != -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    return
  fi
  if [[ ${words[1]} == merge && $cur != -* ]]; then
    _filedir -d
    return
  fi
  if [[ ${words[1]} == verify || ${words[1]} == report || ${words[1]} == gantt ]] && [[ $cur != -* ]]; then
    _filedir
    return
  fi
  mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
}
complete -F _corvane_batch corvane-batch
