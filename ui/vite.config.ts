import { defineConfig, type Plugin } from 'vitest/config';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { playwright } from '@vitest/browser-playwright';
import { createReadStream, readFileSync } from 'node:fs';
import { resolve } from 'node:path';

// The host's web engine is Chromium 102: build for exactly that.
const webEngineTarget = 'chrome102';

// Manrope is served with the pages under /fonts/ (the splash page uses it too),
// straight from the npm package, so the font files are never copied by hand.
const fontsourceFiles = resolve(import.meta.dirname, 'node_modules/@fontsource-variable/manrope/files');
const manropeFonts: Record<string, string> = {
  '/fonts/Manrope-VariableFont_wght.woff2': 'manrope-latin-wght-normal.woff2',
  '/fonts/Manrope-VariableFont_wght-latin-ext.woff2': 'manrope-latin-ext-wght-normal.woff2',
};

function serveManropeFonts(): Plugin {
  return {
    name: 'corvane-manrope-fonts',
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const file = manropeFonts[(request.url ?? '').split('?')[0]];
        if (!file) return next();
        response.setHeader('Content-Type', 'font/woff2');
        createReadStream(resolve(fontsourceFiles, file)).on('error', next).pipe(response);
      });
    },
    generateBundle() {
      for (const [url, file] of Object.entries(manropeFonts)) {
        this.emitFile({ type: 'asset', fileName: url.slice(1), source: readFileSync(resolve(fontsourceFiles, file)) });
      }
    },
  };
}

export default defineConfig({
  plugins: [svelte({ configFile: false }), serveManropeFonts()],
  publicDir: 'static',
  oxc: { target: webEngineTarget },
  build: {
    target: webEngineTarget,
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: '_app',
    // CORVANE_UNMINIFIED=1 keeps the names, for reading a profile of the page.
    minify: process.env.CORVANE_UNMINIFIED !== '1',
    rolldownOptions: {
      input: {
        index: resolve(import.meta.dirname, 'index.html'),
      },
      // The fonts are emitted at fixed /fonts/ paths above, not bundled.
      external: (id) => id.startsWith('/fonts/'),
      // Plugin timings depend on the machine's load; they are not a fault of the build.
      checks: { bundlerTimings: false },
    },
  },
  test: {
    // Failure screenshots and attachments stay out of the source tree.
    attachmentsDir: 'test-results/attachments',
    projects: [
      {
        extends: true,
        test: {
          name: 'unit',
          environment: 'node',
          include: ['**/*.test.ts'],
          exclude: ['**/*.browser.test.ts', 'node_modules/**', 'dist/**'],
        },
      },
      {
        extends: true,
        test: {
          name: 'browser',
          include: ['**/*.browser.test.ts'],
          exclude: ['node_modules/**', 'dist/**'],
          setupFiles: ['testing/browserSetup.ts'],
          browser: {
            enabled: true,
            headless: true,
            screenshotDirectory: 'test-results/screenshots',
            // Debian's chromium; no test tool downloads a browser of its own.
            provider: playwright({
              launchOptions: {
                executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
                args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
              },
            }),
            instances: [{ browser: 'chromium' }],
          },
        },
      },
    ],
  },
});
