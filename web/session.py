"""A served copy of the browser build and a headless Chromium on it, for the
browser test and the browser benchmark. The server listens on 127.0.0.1 on a
free port and stops with the session, or earlier when a test takes the
page offline; paths can be overridden so a test can hand the page a different
data package, and the whole folder served changed between loads."""

import http.server
import os
import shutil
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class _Handler(http.server.SimpleHTTPRequestHandler):
    overrides = {}

    def __init__(self, request, client_address, server):
        # The folder served now, which a test may change between loads.
        super().__init__(request, client_address, server, directory=server.site)

    def translate_path(self, path):
        name = path.split('?', 1)[0].lstrip('/')
        if name in self.overrides:
            return self.overrides[name]
        return super().translate_path(path)

    def do_GET(self):
        gate = self.server.gates.get(self.path.split('?', 1)[0].lstrip('/'))
        if gate:
            gate.wait()
        super().do_GET()

    def end_headers(self):
        # Every load reads the current build.
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()

    def log_message(self, *args):
        pass


class Session:
    """with Session(site) as s: s.open(); ... ; s.driver is the WebDriver."""

    def __init__(self, site, overrides=None, width=1024, height=768, network_log=False):
        handler = type('Handler', (_Handler,), {'overrides': dict(overrides or {})})
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.server.site = site
        self.server.gates = {}
        self.url = 'http://127.0.0.1:%d/' % self.server.server_address[1]
        self.profile = tempfile.mkdtemp(prefix='gravenhull-chromium-')
        self.size = (width, height)
        self.network_log = network_log
        self.driver = None

    def __enter__(self):
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        options = webdriver.ChromeOptions()
        for arg in ('--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                    '--no-sandbox', '--disable-background-networking', '--disable-component-update',
                    '--disable-sync', '--no-first-run', '--disable-dev-shm-usage',
                    '--autoplay-policy=user-gesture-required',
                    '--user-data-dir=' + self.profile,
                    '--window-size=%d,%d' % self.size):
            options.add_argument(arg)
        options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
        logs = {'browser': 'ALL'}
        if self.network_log:
            logs['performance'] = 'ALL'
        options.set_capability('goog:loggingPrefs', logs)
        self.driver = webdriver.Chrome(service=Service(shutil.which('chromedriver') or '/usr/bin/chromedriver'),
                                       options=options)
        self.driver.set_script_timeout(60)
        return self

    def __exit__(self, *exc):
        try:
            if self.driver:
                self.driver.quit()
        finally:
            for gate in self.server.gates.values():
                gate.set()
            self.server.shutdown()
            self.server.server_close()
            shutil.rmtree(self.profile, ignore_errors=True)
        return False

    def serve(self, site):
        """From now on the server answers from [site]."""
        self.server.site = site

    def hold(self, name):
        """Requests for [name] wait from now on until the event returned is set."""
        gate = self.server.gates[name] = threading.Event()
        return gate

    def stop_server(self):
        """The page's host goes away: every request to it fails from now on."""
        self.server.shutdown()
        self.server.server_close()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)
