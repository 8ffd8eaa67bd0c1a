"""A served copy of the browser build and a headless Chromium on it, for the
browser test and the browser benchmark. The server listens on 127.0.0.1 on a
free port and stops with the session; paths can be overridden so a test can
hand the page a different data package."""

import functools
import http.server
import os
import shutil
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class _Handler(http.server.SimpleHTTPRequestHandler):
    overrides = {}

    def translate_path(self, path):
        name = path.split('?', 1)[0].lstrip('/')
        if name in self.overrides:
            return self.overrides[name]
        return super().translate_path(path)

    def end_headers(self):
        # Every load reads the current build.
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()

    def log_message(self, *args):
        pass


class Session:
    """with Session(site) as s: s.open(); ... ; s.driver is the WebDriver."""

    def __init__(self, site, overrides=None, width=1024, height=768):
        handler = type('Handler', (_Handler,), {'overrides': dict(overrides or {})})
        handler = functools.partial(handler, directory=site)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = 'http://127.0.0.1:%d/' % self.server.server_address[1]
        self.profile = tempfile.mkdtemp(prefix='gravenhull-chromium-')
        self.size = (width, height)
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
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        self.driver = webdriver.Chrome(service=Service(shutil.which('chromedriver') or '/usr/bin/chromedriver'),
                                       options=options)
        self.driver.set_script_timeout(60)
        return self

    def __exit__(self, *exc):
        try:
            if self.driver:
                self.driver.quit()
        finally:
            self.server.shutdown()
            self.server.server_close()
            shutil.rmtree(self.profile, ignore_errors=True)
        return False

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)
