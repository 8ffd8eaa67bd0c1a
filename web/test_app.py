"""The browser game as an installed app, in headless Chromium: the site
unpacked from the zip for hosts passes the browser's install checks under
the page's security policy, the service worker keeps exactly the build's
files, the game starts, plays and saves levels with its server gone, and a
new build replaces the old one whole at the next start, with the saved
levels kept.

Usage: test_app.py SITE_DIR REFERENCE_FRAMES_DIR OUTPUT_DIR
(the arguments of test_browser.py); the zip is read from dist/ in the
repository, where `make web` writes it."""

import json
import os
import re
import shutil
import sys
import tempfile
import unittest
import zipfile

from PIL import Image, PngImagePlugin

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pack_site  # noqa: E402
from session import Session  # noqa: E402
import test_browser as t  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def worker_cache(session):
    """The names of the page's caches, and the files in each, by name
    relative to the page's folder."""
    return session.driver.execute_async_script('''
        var done = arguments[arguments.length - 1], base = arguments[0];
        caches.keys().then(function (names) {
          return Promise.all(names.map(function (name) {
            return caches.open(name).then(function (c) { return c.keys(); }).then(function (requests) {
              return [name, requests.map(function (r) { return r.url.slice(base.length); }).sort()];
            });
          }));
        }).then(function (pairs) { done(Object.fromEntries(pairs)); }, function (e) { done(String(e)); });''',
        session.url)


def wait_for_worker(page, state):
    """Waits until the page's service worker registration has a worker in
    [state] ('installing', 'waiting')."""
    page.s.js('''window.workerSeen = false;
        (function look() {
          navigator.serviceWorker.getRegistration().then(function (r) {
            if (r && r[%s]) window.workerSeen = true;
            else setTimeout(look, 50);
          });
        })();''' % json.dumps(state))
    page.wait_for('window.workerSeen', 60, 'a service worker ' + state)


def install_outcome(page, gate):
    """Waits for a new worker to be installing, held up by the server at
    [gate], lets the server answer, and gives the state the install ends in:
    'installed', or 'redundant' for one that failed."""
    wait_for_worker(page, 'installing')
    page.s.js('''window.installEnd = null; window.installWatched = false;
        navigator.serviceWorker.getRegistration().then(function (r) {
          var w = r.installing;
          w.addEventListener('statechange', function () {
            if (w.state !== 'installing') window.installEnd = w.state;
          });
          window.installWatched = true;
        });''')
    page.wait_for('window.installWatched', 10, 'the install to be watched')
    gate.set()
    page.wait_for('window.installEnd', 60, 'the install to end')
    return page.s.js('return window.installEnd')


def build_name(site):
    """The build the site's service worker keeps, as pack_site.py named it."""
    with open(os.path.join(site, 'sw.js')) as f:
        return re.search(r"^const BUILD = (.*);$", f.read(), re.M).group(1).strip('"')


def controlled(page):
    page.wait_for('navigator.serviceWorker.controller', 60, 'a service worker to control the page')


def files_by_size(site, build):
    return {os.path.getsize(os.path.join(site, name)): (build, name) for name in pack_site.listed_files(site)}


def wasm_with_section(data, name, payload):
    """The module with one more custom section, which engines skip."""
    def leb(n):
        out = bytearray()
        while True:
            byte, n = n & 0x7f, n >> 7
            out.append(byte | (0x80 if n else 0))
            if not n:
                return bytes(out)
    body = leb(len(name)) + name + payload
    return data + b'\0' + leb(len(body)) + body


def next_build(site, into, version):
    """A copy of the built site as the next build would be: the same program
    with bytes added harmlessly to every file, and its worker written for
    [version]. Only the listed files and sw.js are copied. Each file's size
    then tells the build it belongs to."""
    mark = ('next build ' + version).encode()
    for name in pack_site.listed_files(site):
        with open(os.path.join(site, name), 'rb') as f:
            data = f.read()
        target = os.path.join(into, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        ext = os.path.splitext(name)[1]
        if ext == '.png':
            text = PngImagePlugin.PngInfo()
            text.add_text('Comment', mark.decode())
            Image.open(os.path.join(site, name)).save(target, pnginfo=text)
            continue
        if ext == '.wasm':
            data = wasm_with_section(data, b'build', mark)
        elif ext == '.data':
            data += mark  # the loader reads the files at their offsets
        elif ext == '.webmanifest':
            data = json.dumps(json.loads(data), indent=1).encode()
        else:
            comment = {'.html': b'<!-- %s -->\n', '.css': b'/* %s */\n', '.js': b'// %s\n'}[ext]
            data += comment % mark
        with open(target, 'wb') as f:
            f.write(data)
    pack_site.write_worker(into, version)
    sizes = [{os.path.getsize(os.path.join(folder, name)) for name in pack_site.listed_files(folder)}
             for folder in (site, into)]
    assert not sizes[0] & sizes[1], 'a file of either build tells its build by its size'
    assert len(sizes[0]) == len(sizes[1]) == len(pack_site.listed_files(site)), 'and its name'



class AppTest(unittest.TestCase):
    def start(self, site=None, network_log=False):
        self.session = Session(site or t.SITE, network_log=network_log).__enter__()
        self.addCleanup(self.session.__exit__, None, None, None)
        self.page = t.Page(self.session)
        return self.session, self.page

    def unpacked_zip(self):
        """The site as a host receives it: the zip `make web` wrote, unpacked."""
        version = build_name(t.SITE)[len('gravenhull-'):].rsplit('-', 1)[0]
        folder = 'GravenHull-%s-web' % version
        into = tempfile.mkdtemp(prefix='gravenhull-zip-')
        self.addCleanup(shutil.rmtree, into, True)
        with zipfile.ZipFile(os.path.join(ROOT, 'dist', folder + '.zip')) as z:
            self.assertEqual(sorted(z.namelist()), sorted('%s/%s' % (folder, name) for name in
                                                          pack_site.listed_files(t.SITE) + ['sw.js', 'HOSTING.txt']))
            z.extractall(into)
        site = os.path.join(into, folder)
        self.assertEqual(build_name(site), build_name(t.SITE), 'the zip holds this build')
        return site

    def test_the_zip_is_installable_under_the_page_policy_and_caches_only_its_files(self):
        site = self.unpacked_zip()
        s, p = self.start(site)
        p.load()
        controlled(p)
        p.run(10)
        refused = [e['message'] for e in s.driver.get_log('browser') if 'Content Security Policy' in e['message']]
        self.assertEqual(refused, [], 'the game starts and runs under the page\'s policy')

        manifest = s.driver.execute_cdp_cmd('Page.getAppManifest', {})
        self.assertEqual(manifest['errors'], [], 'the manifest parses cleanly')
        parsed = manifest['manifest']
        self.assertEqual((parsed['startUrl'], parsed['scope']), (s.url, s.url), 'the app is the page\'s folder')
        self.assertEqual(s.driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})['installabilityErrors'], [])

        # Every icon the manifest names is a PNG of its stated size.
        with open(os.path.join(site, 'manifest.webmanifest')) as f:
            icons = json.load(f)['icons']
        self.assertEqual({(i['sizes'], i['purpose']) for i in icons},
                         {('192x192', 'any'), ('512x512', 'any'), ('512x512', 'maskable')})
        for icon in icons:
            with Image.open(os.path.join(site, icon['src'])) as img:
                self.assertEqual(('%dx%d' % img.size, img.format), (icon['sizes'], 'PNG'), icon['src'])

        # The policy is in force: no inline script, no eval. (The driver's
        # own scripts may eval; a timer's callback runs as the page's.)
        self.assertIsNone(s.js('''var e = document.createElement('script');
            e.textContent = 'window.inlineRan = true;'; document.body.appendChild(e);
            return window.inlineRan;'''))
        self.assertEqual(s.driver.execute_async_script('''var done = arguments[0];
            setTimeout(function () { try { eval('1'); done('ran'); } catch (e) { done(e.name); } });'''),
            'EvalError')

        # Only the listed files are kept, and a file off the list is fetched but not kept.
        with open(os.path.join(site, 'not-listed.txt'), 'w') as f:
            f.write('served, not cached')
        self.assertEqual(s.driver.execute_async_script(
            'var done = arguments[0]; fetch("not-listed.txt").then(function (r) { return r.text(); }).then(done);'),
            'served, not cached')
        self.assertEqual(worker_cache(s), {build_name(site) + ' ' + s.url: sorted(pack_site.listed_files(site))})

    def level_select(self, name):
        p = self.page
        p.load()
        p.run(t.SETTLE)
        p.move(*t.REST)
        p.run(3)
        return p.frame(name)

    def test_plays_and_saves_offline(self):
        s, p = self.start()
        online = self.level_select('online_level_select')
        controlled(p)
        s.stop_server()

        self.assertLess(t.differing(self.level_select('offline_level_select'), online), 0.002,
                        'offline, a reload shows the level select as it was online')
        p.click(*t.ARCADE)
        p.run(t.SETTLE + 30)
        panel = (640, 0, 800, 480)
        reference = Image.open(os.path.join(t.REFERENCE, 'reference_battle_area.png'))
        self.assertLess(t.differing(p.frame('offline_arcade').crop(panel), reference.crop(panel)), 0.02,
                        'the arcade battle is showing')

        p.open_editor()
        s.js('window.keepAsked = 0; navigator.storage.persist = function () {'
             ' window.keepAsked++; return Promise.resolve(true); };')
        p.saved_level()
        p.click(100, 70)  # one cell painted
        saved = p.saved_level()
        self.assertEqual(s.js('return window.keepAsked'), 1, 'the first save asks to keep the store, once')
        p.load()
        self.assertEqual(p.level_file(), saved)

    def test_a_new_build_takes_over_whole_at_the_next_start(self):
        s, p = self.start(network_log=True)
        later = tempfile.mkdtemp(prefix='gravenhull-next-build-')
        self.addCleanup(shutil.rmtree, later, True)
        next_build(t.SITE, later, '0.1.1')
        builds = {**files_by_size(t.SITE, 'first'), **files_by_size(later, 'next')}

        p.open_editor()
        controlled(p)
        saved = p.saved_level()
        first, following = (build_name(site) + ' ' + s.url for site in (t.SITE, later))

        # A host halfway through uploading the next build: its worker finds
        # a file of the first build among the next one's and does not install.
        halfway = tempfile.mkdtemp(prefix='gravenhull-halfway-')
        self.addCleanup(shutil.rmtree, halfway, True)
        shutil.copytree(later, halfway, dirs_exist_ok=True)
        shutil.copy(os.path.join(t.SITE, 'gravenhull.wasm'), halfway)
        s.driver.get_log('performance')
        s.serve(halfway)
        installing = s.hold('gravenhull.wasm')
        p.load()
        self.assertEqual(install_outcome(p, installing), 'redundant')
        self.assertEqual(list(worker_cache(s)), [first])

        # The first build plays on while the next one installs and after it has.
        s.serve(later)
        installing = s.hold('game.data')
        p.load()
        self.assertEqual(install_outcome(p, installing), 'installed')
        self.assertEqual(sorted(worker_cache(s)), sorted([first, following]), 'the next build is kept beside')
        self.assertEqual(self.builds_loaded(builds), [{'first'}, {'first'}])

        # At the next start the next build takes over, before the page loads
        # any of the game's files, and the first build's files are deleted.
        p.load()
        self.assertEqual(list(worker_cache(s)), [following])
        self.assertEqual(self.builds_loaded(builds), [{'first'}, {'next'}])
        self.assertEqual(p.level_file(), saved, 'the saved level outlives the update')

    def builds_loaded(self, builds):
        """For each page loaded since the last call, in order: the builds its
        files came from, told by their sizes. The last page must have loaded
        the game's own files (the script, the module and the data)."""
        s = self.session
        pages = {}
        for entry in s.driver.get_log('performance'):
            message = json.loads(entry['message'])['message']
            if message['method'] != 'Network.responseReceived':
                continue
            response = message['params']['response']
            if not response['url'].startswith(s.url):
                continue
            size = int(response['headers'].get('Content-Length', -1))
            build, name = builds.get(size, ('unknown', response['url']))
            pages.setdefault(message['params']['loaderId'], {})[name] = build
        game = {'game-data.js', 'gravenhull.js', 'gravenhull.wasm', 'game.data'}
        self.assertTrue(pages and game <= set(list(pages.values())[-1]), 'the last page loaded the game: %s' % pages)
        return [set(files.values()) for files in pages.values()]


if __name__ == '__main__':
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    t.SITE, t.REFERENCE, t.OUTPUT = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(t.OUTPUT, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
