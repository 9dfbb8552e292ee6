#!/usr/bin/env python3
"""Lists, for every language file, the texts it lacks compared with Chinese.xml.

Chinese.xml is the reference: every section, key, list entry and menu item it has
must be in every other file, in the same order, with a text. A new key is added to
Chinese.xml and English.xml first; this script then shows where it is missing and
what the two reference files say, so that a translator can add it.

    tools/language-keys.py                 every file of data/Language
    tools/language-keys.py French.xml      one file
    tools/language-keys.py --snippets      also print the missing elements as XML

Exit status 1 when a file lacks something (or has elements the reference lacks).
"""
import argparse
import os
import sys
import xml.etree.ElementTree as ElementTree

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LANGUAGE_DIR = os.path.join(ROOT, 'data', 'Language')
REFERENCE = 'Chinese.xml'
SECOND_REFERENCE = 'English.xml'


def entries(path):
    """(signature, text) of every element in file order; a signature names the
    element by its path and its occurrence among equal names of its parent
    (menu items by their Index)."""
    out = []

    def walk(element, prefix):
        counts = {}
        for child in element:
            name = child.tag
            if name == 'Item' and 'Index' in child.attrib:
                step = 'Item[%s]' % child.attrib['Index']
            else:
                counts[name] = counts.get(name, 0) + 1
                step = name if counts[name] == 1 else '%s#%d' % (name, counts[name])
            signature = prefix + '/' + step
            if len(child):
                out.append((signature + '@Text', child.attrib.get('Text')))
                walk(child, signature)
            else:
                out.append((signature, child.text or ''))
    walk(ElementTree.parse(path).getroot(), '')
    return out


def compare(reference, candidate):
    """Missing signatures, extra signatures, signatures out of order, empty texts."""
    wanted = [s for s, _ in reference]
    have = dict(candidate)
    missing = [s for s in wanted if s not in have]
    extra = [s for s, _ in candidate if s not in dict(reference)]
    common = [s for s, _ in candidate if s in dict(reference)]
    expected_order = [s for s in wanted if s in have]
    misplaced = [a for a, b in zip(common, expected_order) if a != b][:1]
    reference_texts = dict(reference)
    empty = [s for s, t in candidate
             if s in reference_texts and reference_texts[s] and not (t or '').strip()]
    return missing, extra, misplaced, empty


def snippet(signature, texts):
    leaf = signature.rsplit('/', 1)[1].split('#')[0].replace('@Text', '')
    return '<%s>…</%s>  <!-- %s -->' % (leaf, leaf, ' | '.join(texts))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('files', nargs='*', help='language files (names in data/Language or paths)')
    parser.add_argument('--snippets', action='store_true', help='print each missing element with the reference texts')
    args = parser.parse_args()

    reference = entries(os.path.join(LANGUAGE_DIR, REFERENCE))
    second = dict(entries(os.path.join(LANGUAGE_DIR, SECOND_REFERENCE)))
    names = args.files or sorted(f for f in os.listdir(LANGUAGE_DIR) if f.endswith('.xml') and f != REFERENCE)
    failed = False
    for name in names:
        path = name if os.path.sep in name else os.path.join(LANGUAGE_DIR, name)
        missing, extra, misplaced, empty = compare(reference, entries(path))
        if not (missing or extra or misplaced or empty):
            print('%s: complete' % os.path.basename(path))
            continue
        failed = True
        print('%s:' % os.path.basename(path))
        for signature in missing:
            line = '  missing  %s' % signature
            if args.snippets:
                line += '\n           ' + snippet(signature, [t for t in (dict(reference)[signature], second.get(signature)) if t])
            print(line)
        for signature in extra:
            print('  extra    %s' % signature)
        for signature in misplaced:
            print('  order    %s is out of the reference order' % signature)
        for signature in empty:
            print('  empty    %s' % signature)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
