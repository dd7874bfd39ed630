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
    --file | --instance | --trace | --write-problem-file | --experiment | --csv)
      _filedir
      return ;;
    --charts | --out)
      _filedir -d
      return ;;
    --population | --generations | --crossover | --mutation | --elite | --tournament | --seed | --runs | --jobs | \
      --shard | --target | --stagnation | --max-evaluations | --time-limit)
      return ;;
  esac

  local commands='merge'
  local options='--benchmark --file --instance --write-problem-file --population --generations --crossover --mutation --elite --selection --tournament --seed --runs --jobs --trace --json --charts --target --stagnation --max-evaluations --time-limit --out --record-trace --experiment --shard --list-runs --csv --help -h'
  if ((cword == 1)) && [[ $cur != -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    return
  fi
  if [[ ${words[1]} == merge && $cur != -* ]]; then
    _filedir -d
    return
  fi
  mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
}
complete -F _corvane_batch corvane-batch
