# Sourced by the command-line tests whose runs are of the program alone: a run wholly on a faked
# clock, as reprotest builds a package, hands every process the clock's preload, whose semaphore
# takes descriptor 1 where standard output is closed. The preload is dropped here, and the cases
# that want a faked clock fake it themselves.
if [[ ${LD_PRELOAD:-} == *libfaketime* ]]; then
  LD_PRELOAD=$(tr ': ' '\n\n' <<<"$LD_PRELOAD" | grep -v libfaketime | paste -sd ' ')
  export LD_PRELOAD
  unset FAKETIME FAKETIME_SHARED
fi
