#!/usr/bin/env bash
# Checks the Debian package and what it ships, as a user's system would meet
# them. The first check builds the package with CPack and unpacks it into a
# throwaway root; the others read that root.
#
#   check-package.sh package    BUILD_DIR WORK_DIR VERSION
#   check-package.sh lintian    WORK_DIR
#   check-package.sh manpages   WORK_DIR
#   check-package.sh completion WORK_DIR
#   check-package.sh metainfo   WORK_DIR VERSION
#   check-package.sh desktop    WORK_DIR
#
# Exit status 0 passed, 1 failed, 77 a tool it needs is missing (skipped).
set -uo pipefail

check=$1
shift
failures=0

fail()
{
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

need()
{
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed (scripts/install-deps.sh --tests)" >&2
            exit 77
        fi
    done
}

finish()
{
    if ((failures > 0)); then
        echo "$check: $failures failure(s)" >&2
        exit 1
    fi
    echo "$check: passed"
    exit 0
}

# The unpacked package, made by the "package" check.
root_of()
{
    local work=$1
    if [[ ! -x $work/root/usr/bin/korvelin-cli ]]; then
        echo "no unpacked package in $work/root: run the package check first" >&2
        exit 1
    fi
    root=$work/root
    deb=$work/korvelin.deb
}

case $check in
package)
    need cpack dpkg-deb dpkg-shlibdeps file
    build=$1 work=$2 version=$3
    rm -rf "$work"
    mkdir -p "$work"
    if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
        cat "$work/cpack.log" >&2
        fail "cpack -G DEB failed"
        finish
    fi
    debs=("$work"/out/korvelin_"$version"_*.deb)
    if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
        fail "expected one korvelin_${version}_<arch>.deb, found: ${debs[*]}"
        finish
    fi
    cp "${debs[0]}" "$work/korvelin.deb"
    deb=$work/korvelin.deb
    echo "built $(basename "${debs[0]}")"

    field()
    {
        dpkg-deb -f "$deb" "$1"
    }
    [[ $(field Package) == korvelin ]] || fail "Package: $(field Package)"
    [[ $(field Version) == "$version" ]] || fail "Version: $(field Version), not $version"
    [[ $(field Section) == games ]] || fail "Section: $(field Section)"
    [[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
    depends=$(field Depends)
    echo "Depends: $depends"
    # The shared libraries' packages come from dpkg-shlibdeps, with versions.
    for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libzip4; do
        [[ $depends =~ (^|, )$package\ \(\>= ]] || fail "Depends lacks $package (>= ...)"
    done
    for package in qt6-translations-l10n fonts-dejavu-core; do
        [[ $depends =~ (^|, )$package(,|$) ]] || fail "Depends lacks $package"
    done

    root=$work/root
    dpkg -x "$deb" "$root" || fail "dpkg -x failed"
    for file in \
        usr/games/korvelin \
        usr/bin/korvelin-cli \
        usr/lib/korvelin/modules/korvelin-jpg-converter.so \
        usr/share/korvelin/Korvelinp.inf \
        usr/share/korvelin/Korvelina.inf \
        usr/share/applications/org.example.korvelin.desktop \
        usr/share/metainfo/org.example.korvelin.metainfo.xml \
        usr/share/icons/hicolor/scalable/apps/korvelin.svg \
        usr/share/icons/hicolor/48x48/apps/korvelin.png \
        usr/share/icons/hicolor/256x256/apps/korvelin.png \
        usr/share/man/man6/korvelin.6.gz \
        usr/share/man/man6/korvelin-cli.6.gz \
        usr/share/bash-completion/completions/korvelin-cli \
        usr/share/doc/korvelin/copyright \
        usr/share/doc/korvelin/changelog.gz; do
        [[ -f $root/$file ]] || fail "not in the package: /$file"
    done
    # Nothing else: no test programs, demo packs or build leftovers.
    unexpected=$(cd "$root" && find . -type f | grep -Ev '^\./usr/(games/korvelin|bin/korvelin-cli|lib/korvelin/modules/korvelin-jpg-converter\.so|share/(korvelin|applications|metainfo|icons|man/man6|bash-completion/completions|doc/korvelin)/.*)$')
    [[ -z $unexpected ]] || fail "unexpected files in the package: $unexpected"
    head=$(zcat "$root/usr/share/doc/korvelin/changelog.gz" | head -n 1)
    [[ $head == "korvelin ($version) "* ]] || fail "the changelog starts with '$head', not version $version"
    # The unpacked command line runs on the system's libraries.
    out=$("$root/usr/bin/korvelin-cli" --version 2>&1)
    [[ $out == "korvelin-cli $version" ]] || fail "korvelin-cli --version gave: $out"
    finish
    ;;

lintian)
    need lintian
    root_of "$1"
    log=$1/lintian.log
    lintian --fail-on none --display-info --tag-display-limit 0 "$deb" >"$log" 2>&1
    status=$?
    cat "$log"
    ((status == 0)) || fail "lintian did not run ($status)"
    # Errors and warnings fail the check, but for the one warning that is
    # meant: korvelin-cli lies in /usr/bin beside the window in /usr/games
    # (see DebianGamesLayout.cmake).
    tags=$(grep -E '^[EW]: ' "$log" | grep -v ': package-section-games-but-has-usr-bin$')
    [[ -z $tags ]] || fail "lintian:"$'\n'"$tags"
    finish
    ;;

manpages)
    need man groff
    root_of "$1"
    for page in korvelin.6 korvelin-cli.6; do
        file=$root/usr/share/man/man6/$page.gz
        # man-db runs groff with -ww: every warning is printed on standard error.
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >"$1/$page.txt")
        [[ -z $warnings ]] || fail "$page renders with warnings:"$'\n'"$warnings"
        warnings=$(zcat "$file" | groff -ww -z -man -t 2>&1)
        [[ -z $warnings ]] || fail "groff -ww on $page:"$'\n'"$warnings"
    done
    # Every command and option that --help names is in korvelin-cli(6).
    help=$("$root/usr/bin/korvelin-cli" --help)
    text=$(col -b <"$1/korvelin-cli.6.txt" 2>/dev/null || cat "$1/korvelin-cli.6.txt")
    words=$(sed -n 's/^  korvelin-cli \([a-z0-9-]*\).*/\1/p' <<<"$help")
    words+=$'\n'$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
    [[ -n ${words//[[:space:]]/} ]] || fail "no command found in korvelin-cli --help"
    while IFS= read -r word; do
        [[ -z $word ]] && continue
        grep -qwF -- "$word" <<<"$text" || fail "korvelin-cli(6) does not mention $word"
    done <<<"$words"
    for section in "EXIT STATUS" FILES EXAMPLES; do
        grep -q "^$section" <<<"$text" || fail "korvelin-cli(6) has no $section section"
    done
    finish
    ;;

completion)
    need bash
    root_of "$1"
    script=$root/usr/share/bash-completion/completions/korvelin-cli
    place=$1/completion-folder
    rm -rf "$place"
    mkdir -p "$place/sub folder"
    touch "$place/one.pk3" "$place/TWO.PK3" "$place/notes.txt" "$place/shot.tga"
    # Completes the words given, the last one being the word under the cursor,
    # in a fresh shell that has sourced only the completion file; prints the
    # candidates sorted, one a line.
    complete_words()
    {
        (cd "$place" && bash --norc --noprofile -c '
            source "$1" || exit 1
            shift
            COMP_WORDS=("$@")
            COMP_CWORD=$(($# - 1))
            COMP_LINE="$*"
            COMP_POINT=${#COMP_LINE}
            _korvelin_cli 2>/dev/null
            printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' bash "$script" "$@")
    }
    expect()
    {
        local wanted=$1
        shift
        local got
        got=$(complete_words "$@" | tr '\n' ' ')
        got=${got% }
        [[ $got == "$wanted" ]] || fail "completing '$*|' gave '$got', not '$wanted'"
    }
    # The first word: every command --help names, and the global options.
    first=$({ "$root/usr/bin/korvelin-cli" --help | sed -n 's/^  korvelin-cli \([a-z0-9-]*\).*/\1/p'
        printf '%s\n' --help --lang --version; } | LC_ALL=C sort | tr '\n' ' ')
    expect "show" korvelin-cli sh
    expect "${first% }" korvelin-cli ""
    expect "--help --lang --version" korvelin-cli --
    expect "en pl" korvelin-cli --lang ""
    expect "show" korvelin-cli --lang en sh
    expect "show" korvelin-cli --lang = en sh
    expect "TWO.PK3 one.pk3 sub folder" korvelin-cli show ""
    expect "one.pk3" korvelin-cli hide o
    expect "sub folder" korvelin-cli list ""
    expect "shot.tga sub folder" korvelin-cli tga2bmp ""
    expect "--bsp-names --json --lang" korvelin-cli show one.pk3 --
    expect "--json" korvelin-cli games ""
    expect "--visible" korvelin-cli filter . --v
    expect "ffa,team ffa,tourney" korvelin-cli save one.pk3 --map m1 --types ffa,t
    expect "Sarge Slash Sorlag Stripe" korvelin-cli launch . q3dm1 --bots S
    expect "--dry-run" korvelin-cli launch . q3dm1 --d
    # bash-completion finds the file where the package puts it: in
    # "bash-completion/completions" of a data folder ($XDG_DATA_DIRS, which
    # holds /usr/share on an installed system).
    loader=/usr/share/bash-completion/bash_completion
    if [[ -f $loader ]]; then
        found=$(XDG_DATA_DIRS="$root/usr/share" BASH_COMPLETION_USER_DIR="$place/none" \
            bash --norc --noprofile -c '
            source "$1" >/dev/null 2>&1
            __load_completion korvelin-cli >/dev/null 2>&1
            complete -p korvelin-cli' bash "$loader" 2>&1)
        [[ $found == "complete -F _korvelin_cli korvelin-cli" ]] ||
            fail "bash-completion did not load the file: $found"
    else
        echo "bash-completion is not installed: its loader is not tried"
    fi
    finish
    ;;

metainfo)
    need appstreamcli
    root_of "$1"
    version=$2
    file=$root/usr/share/metainfo/org.example.korvelin.metainfo.xml
    appstreamcli validate --no-net --pedantic "$file" || fail "appstreamcli validate --no-net"
    # The newest release is this version; the launchable is the shipped entry.
    release=$(grep -o '<release [^>]*version="[^"]*"' "$file" | head -n 1 | sed 's/.*version="//; s/"$//')
    [[ $release == "$version" ]] || fail "the newest release is '$release', not $version"
    id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$file")
    launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$file")
    [[ $launchable == "$id.desktop" ]] || fail "launchable '$launchable' is not '$id.desktop'"
    [[ -f $root/usr/share/applications/$launchable ]] || fail "no /usr/share/applications/$launchable"
    finish
    ;;

desktop)
    need desktop-file-validate
    root_of "$1"
    entry=$root/usr/share/applications/org.example.korvelin.desktop
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed"
    [[ -z $out ]] || fail "desktop-file-validate: $out"
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [[ -x $root/usr/games/$program ]] || fail "Exec names '$program', not in /usr/games"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no icon named '$icon'"
    finish
    ;;

*)
    echo "unknown check '$check'" >&2
    exit 2
    ;;
esac
