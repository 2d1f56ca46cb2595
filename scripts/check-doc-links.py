#!/usr/bin/env python3
"""Checks that every relative link of the Markdown documents leads to an
existing file and, with a #fragment, to a heading of that file (anchors made
as GitHub makes them: lower case, punctuation dropped, blanks as hyphens,
a repeated heading numbered -1, -2, ...). Without arguments it checks every
tracked .md file (in a tree that is no git checkout, or without git, every
.md file outside hidden, build and kit folders). Exits 1 when a link is
broken."""
import os
import re
import subprocess
import sys


def slug(heading):
    heading = re.sub(r'[^\w\- ]', '', heading.strip().lower())
    return heading.replace(' ', '-')


def anchors(path):
    found, seen, in_code = set(), {}, False
    with open(path, encoding='utf-8') as f:
        for line in f:
            if line.startswith('```'):
                in_code = not in_code
                continue
            m = None if in_code else re.match(r'^#{1,6}\s+(.*)$', line)
            if m:
                s = slug(m.group(1))
                seen[s] = seen.get(s, -1) + 1
                found.add(s if seen[s] == 0 else f'{s}-{seen[s]}')
    return found


def check(path):
    with open(path, encoding='utf-8') as f:
        text = re.sub(r'```.*?```', '', f.read(), flags=re.S)
    broken = []
    for link in re.findall(r'\]\(([^)\s]+)\)', text):
        if re.match(r'^[a-z]+:', link):
            continue
        target, _, fragment = link.partition('#')
        dest = os.path.normpath(os.path.join(os.path.dirname(path), target)) if target else path
        if not os.path.exists(dest):
            broken.append(f'{path}: no file {link}')
        elif fragment and dest.endswith('.md') and fragment not in anchors(dest):
            broken.append(f'{path}: no heading {link}')
    return broken


def documents():
    try:
        return subprocess.run(['git', 'ls-files', '*.md'], capture_output=True, text=True,
                              check=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        pass
    found = []
    for folder, subfolders, names in os.walk('.'):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith('.') and d != 'dist'
                               and not os.path.exists(os.path.join(folder, d, 'CMakeCache.txt')))
        found += [os.path.normpath(os.path.join(folder, n)) for n in sorted(names) if n.endswith('.md')]
    return found


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.chdir(root)
    files = sys.argv[1:] or documents()
    broken = [b for f in files for b in check(f)]
    for b in broken:
        print(b, file=sys.stderr)
    return 1 if broken else 0


if __name__ == '__main__':
    sys.exit(main())
