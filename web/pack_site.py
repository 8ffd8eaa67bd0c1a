"""Finishes the browser game's site after the build: writes sw.js with this
build's name and its files with their digests, and the zip a static host
unpacks.

Usage: pack_site.py SITE_DIR VERSION [--zip PATH]

The build's name is the game's version and a digest of every listed file and
of the worker itself, so a rebuild that changes anything is a new build to
the browsers that installed the game, even under the same version."""

import argparse
import hashlib
import json
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Everything the page needs to start and play, and nothing else: the service
# worker caches these and the icons the manifest names; the zip holds them
# and sw.js.
PAGE_FILES = [
    'index.html',
    'page.css',
    'page.js',
    'start.js',
    'game-data.js',
    'gravenhull.js',
    'gravenhull.wasm',
    'game.data',
    'manifest.webmanifest',
]


def listed_files(site):
    with open(os.path.join(site, 'manifest.webmanifest')) as f:
        icons = [icon['src'] for icon in json.load(f)['icons']]
    return PAGE_FILES + sorted(set(icons))


HOSTING_NOTE = """GravenHull {version} for the browser

Upload the files of this folder, as they are, into one folder of a web
server; players open that folder's address. Serve it over HTTPS (browsers
install the game and keep it for offline play only on secure pages;
http://localhost counts as secure for trying it out). Opening index.html
straight from the disk does not work.

Types the server must send:
  .wasm          application/wasm  (otherwise browsers refuse to compile
                 the module while it downloads; it still loads, slower)
  .js            text/javascript   (browsers refuse a service worker, sw.js,
                 of any other type)
  .webmanifest   application/manifest+json
Most servers know all three; if yours does not know .wasm, add it, e.g.
"AddType application/wasm .wasm" in Apache's .htaccess or
"application/wasm wasm;" in nginx's types block.

An update is uploaded the same way, over the old files. Browsers check
every file against the list in sw.js and take nothing from a folder caught
halfway through an upload; players get the new version the next time they
start the game once the upload is complete, and their saved levels stay in
their browser.
"""


def file_digests(site, files):
    """Each file's SHA-256, as the service worker checks what it downloads."""
    digests = {}
    for name in files:
        with open(os.path.join(site, name), 'rb') as f:
            digests[name] = hashlib.sha256(f.read()).hexdigest()
    return digests


def build_name(version, digests):
    whole = hashlib.sha256()
    with open(os.path.join(HERE, 'sw.js.in'), 'rb') as f:
        whole.update(f.read())
    whole.update(json.dumps(digests).encode())
    return 'gravenhull-%s-%s' % (version, whole.hexdigest()[:12])


def write_worker(site, version):
    digests = file_digests(site, listed_files(site))
    with open(os.path.join(HERE, 'sw.js.in')) as f:
        text = f.read()
    text = text.replace("'@BUILD@'", json.dumps(build_name(version, digests)))
    text = text.replace('@FILES@', json.dumps(digests, indent=2))
    with open(os.path.join(site, 'sw.js'), 'w') as f:
        f.write(text)


def write_zip(site, version, path):
    """The same bytes for the same files: names in order, fixed times."""
    folder = 'GravenHull-%s-web/' % version
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    partial = path + '.part'
    with zipfile.ZipFile(partial, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        def add(name, data):
            info = zipfile.ZipInfo(folder + name, date_time=(1980, 1, 1, 0, 0, 0))
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
        for name in listed_files(site) + ['sw.js']:
            with open(os.path.join(site, name), 'rb') as f:
                add(name, f.read())
        add('HOSTING.txt', HOSTING_NOTE.format(version=version))
    os.replace(partial, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('site')
    parser.add_argument('version')
    parser.add_argument('--zip')
    args = parser.parse_args()
    write_worker(args.site, args.version)
    if args.zip:
        write_zip(args.site, args.version, args.zip)


if __name__ == '__main__':
    main()
