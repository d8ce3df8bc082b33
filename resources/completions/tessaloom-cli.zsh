#compdef tessaloom-cli
# zsh completion for tessaloom-cli. Installed as _tessaloom-cli in a folder of $fpath
# (share/zsh/vendor-completions on Debian, share/zsh/site-functions elsewhere).

local curcontext=$curcontext state line ret=1
local -a commands presets descriptor destination split_options transfer_options
local -a info_options verify_options quiet_option

commands=(
  'split:cut a file into numbered pieces and write a .qvx descriptor'
  'join:rebuild the file a descriptor names from its pieces'
  'verify:check that every piece is present and sound, without writing'
  'repair:rebuild missing and damaged pieces from the recovery files'
  'info:show the fields of a descriptor and which pieces are present'
  'crc32:print the CRC-32 of files'
)
presets=(
  'floppy35:3.5" HD disk (1457664 bytes)'
  'floppy525:5.25" HD disk (1213952 bytes)'
  'zip100:ZIP 100 MB (104857600 bytes)'
  'cd650:CD-ROM 650 MB (681574400 bytes)'
  'cd700:CD-ROM 700 MB (734003200 bytes)'
)
# A set: our descriptor, or the first piece or .crc file of a plain numbered set.
descriptor=':set:_files -g "*.((#i)qvx|(#i)crc|00[01])(-.)"'
destination=':destination folder:_files -/'
quiet_option=('(-q --quiet)'{-q,--quiet}'[no progress and no summary]')
transfer_options=(
  '(--via-temp)--direct[write straight into the destination folder]'
  '(--direct)--via-temp[build every file in the temporary folder first]'
  '--parents[make the destination folder with every missing folder above it]'
  '--yes[without a terminal, answer Yes to replace and delete questions]'
  '(-f --force)'{-f,--force}'[replace an earlier set or file without asking, on a terminal too]'
  $quiet_option
)
split_options=(
  '(-s --size --preset -n --pieces)'{-s+,--size=}'[piece size; K, M and G multiply by powers of 1024]:bytes'
  '(-s --size -n --pieces)--preset=[piece size of a medium]:medium:->preset'
  '(-s --size --preset -n --pieces)'{-n+,--pieces=}'[number of pieces of one size, 1 to 999]:count'
  '(-c --checksum)'{-c,--checksum}'[store the CRC-32 of the file in the descriptor]'
  '--hashes[also write BASE.sha256, the SHA-256 of each piece]'
  '--script[also write BASE.sh, a POSIX shell script that rebuilds the file]'
  '--recovery=[also write PAR 2.0 recovery files of this percent, 1 to 100]:percent'
  '--batch[also write a .bat file that joins the pieces on Windows]'
  '--new-dir[put the set into a new folder named after the source]'
  '--to-a[split onto drive A: (the DriveA setting)]'
)
info_options=('--json[print one JSON document]')
verify_options=('--json[print one JSON document]' $quiet_option)

_arguments -C \
  '(- :)--help[print a summary of the commands and options]' \
  '(- :)--version[print the version]' \
  '1:command:->command' \
  '*::argument:->argument' && ret=0

case $state in
  command)
    _describe -t commands 'tessaloom-cli command' commands && ret=0
    ;;
  argument)
    curcontext=${curcontext%:*:*}:tessaloom-cli-$words[1]:
    case $words[1] in
      split)
        _arguments -s -C $split_options $transfer_options \
          '1:source file:_files' "2$destination" && ret=0
        ;;
      join)
        _arguments $transfer_options "1$descriptor" "2$destination" && ret=0
        ;;
      info)
        _arguments $info_options "1$descriptor" && ret=0
        ;;
      verify)
        _arguments $verify_options "1$descriptor" && ret=0
        ;;
      repair)
        _arguments '--yes[answer Yes without a terminal]' $quiet_option "1$descriptor" && ret=0
        ;;
      crc32)
        _arguments '*:file:_files' && ret=0
        ;;
    esac
    [[ $state == preset ]] && _describe -t presets 'medium' presets && ret=0
    ;;
esac

return ret
