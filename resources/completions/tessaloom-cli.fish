# fish completion for tessaloom-cli. Installed as
# share/fish/vendor_completions.d/tessaloom-cli.fish, which fish loads on first use.

set -l commands split join verify repair info crc32

# Folders to walk into, and sets: our descriptors, or the first piece or .crc file of a plain
# numbered set, in any letter case.
function __tessaloom_cli_sets
    for path in (__fish_complete_path (commandline -ct))
        set -l name (string split -f1 \t -- $path)
        string match -qri -- '(/|\.qvx|\.crc|\.00[01])$' $name; and printf '%s\tset\n' $name
    end
end

# How many operands (words that are not options or option values) follow the command.
function __tessaloom_cli_operands
    set -l words (commandline -opc)[3..]
    set -l count 0
    while set -q words[1]
        switch $words[1]
            case --size --preset --pieces --recovery
                set -e words[1]
            case '--*'
            case '-*s' '-*n' # -s, -n and a bundle ending in one of them: its value follows
                set -e words[1]
            case '-?*'
            case '*'
                set count (math $count + 1)
        end
        set -e words[1]
    end
    echo $count
end

complete -c tessaloom-cli -f
complete -c tessaloom-cli -n "not __fish_seen_subcommand_from $commands" -l help -d 'Print a summary of the commands and options'
complete -c tessaloom-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version'
complete -c tessaloom-cli -n "not __fish_seen_subcommand_from $commands" -a split -d 'Cut a file into pieces and write a .qvx descriptor'
complete -c tessaloom-cli -n "not __fish_seen_subcommand_from $commands" -a join -d 'Rebuild the file a descriptor names'
complete -c tessaloom-cli -n "not __fish_seen_subcommand_from $commands" -a verify -d 'Check every piece without writing'
complete -c tessaloom-cli -n "not __fish_seen_subcommand_from $commands" -a repair -d 'Rebuild missing and damaged pieces from the recovery files'
complete -c tessaloom-cli -n "not __fish_seen_subcommand_from $commands" -a info -d 'Show a descriptor and which pieces are present'
complete -c tessaloom-cli -n "not __fish_seen_subcommand_from $commands" -a crc32 -d 'Print the CRC-32 of files'

# split SOURCE [DESTDIR]
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split" -s s -l size -x -d 'Piece size; K, M and G multiply by powers of 1024'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split" -l preset -x -d 'Piece size of a medium' -a '
    floppy35\t"3.5\" HD disk (1457664 bytes)"
    floppy525\t"5.25\" HD disk (1213952 bytes)"
    zip100\t"ZIP 100 MB (104857600 bytes)"
    cd650\t"CD-ROM 650 MB (681574400 bytes)"
    cd700\t"CD-ROM 700 MB (734003200 bytes)"'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split" -s n -l pieces -x -d 'Number of pieces of one size, 1 to 999'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split" -s c -l checksum -d 'Store the CRC-32 of the file in the descriptor'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split" -l hashes -d 'Also write BASE.sha256, the SHA-256 of each piece'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split" -l script -d 'Also write BASE.sh, a shell script that rebuilds the file'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split" -l batch -d 'Also write a .bat file that joins the pieces on Windows'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split" -l new-dir -d 'Put the set into a new folder named after the source'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split" -l to-a -d 'Split onto drive A: (the DriveA setting)'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split; and test (__tessaloom_cli_operands) -eq 0" -F
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split join; and test (__tessaloom_cli_operands) -eq 1" -a '(__fish_complete_directories (commandline -ct))'

# split and join
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split join" -l direct -d 'Write straight into the destination folder'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split join" -l via-temp -d 'Build every file in the temporary folder first'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split join" -l yes -d 'Without a terminal, answer Yes to replace and delete questions'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split join" -s f -l force -d 'Replace an earlier set or file without asking, on a terminal too'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split join" -l parents -d 'Make the destination folder with every missing folder above it'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split join verify repair" -s q -l quiet -d 'No progress and no summary'

# join DESCRIPTOR [DESTDIR], verify DESCRIPTOR, info DESCRIPTOR
complete -c tessaloom-cli -n "__fish_seen_subcommand_from join info verify repair; and test (__tessaloom_cli_operands) -eq 0" -a '(__tessaloom_cli_sets)'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from repair" -l yes -d 'Answer Yes without a terminal'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from split" -l recovery -x -d 'Also write PAR 2.0 recovery files of this percent, 1 to 100'
complete -c tessaloom-cli -n "__fish_seen_subcommand_from info verify" -l json -d 'Print one JSON document'

# crc32 FILE...
complete -c tessaloom-cli -n "__fish_seen_subcommand_from crc32" -F
