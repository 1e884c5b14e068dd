// The native host on the real program: start-up failure, the scheme handler, the navigation
// policy, script dialogs and printing under automation, and the window icons.

import assert from 'node:assert/strict';
import { spawn, execFile } from 'node:child_process';
import { chmod, mkdir, readFile, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';

import { By, eventually, launchTessaline, repositoryRoot, startDisplay, tessalineBinary, until } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

const pause = (milliseconds) => new Promise((done) => setTimeout(done, milliseconds));

describe('the command line', () => {
  const cliBinary = join(dirname(tessalineBinary), '../cli/tessaline-cli');
  const readVersion = async () =>
    (await readFile(join(repositoryRoot, 'CMakeLists.txt'), 'utf8')).match(/project\(Tessaline VERSION ([\d.]+)/)[1];

  for (const [program, args, output] of [
    ['tessaline', ['--version'], async () => `tessaline ${await readVersion()}\n`],
    ['tessaline', ['--help'], /^usage: tessaline \[--help\] \[--version\]/],
    ['tessaline-cli', ['--version'], async () => `tessaline-cli ${await readVersion()}\n`],
    ['tessaline-cli', ['--help'], /^usage: tessaline-cli COMMAND[\s\S]*export-templates DIR/],
  ]) {
    test(`${program} ${args.join(' ')} answers without a display`, async () => {
      const environment = { ...process.env };
      delete environment.DISPLAY;
      const binary = program === 'tessaline' ? tessalineBinary : cliBinary;
      const { stdout } = await promisify(execFile)(binary, args, { env: environment });
      if (output instanceof RegExp) assert.match(stdout, output);
      else assert.equal(stdout, await output());
    });
  }

  test('an unknown option is refused with the help', async () => {
    const result = await promisify(execFile)(tessalineBinary, ['--frobnicate'], {
      env: { ...process.env, DISPLAY: display.display, XDG_DATA_HOME: '/nonexistent' },
    }).catch((error) => error);
    assert.equal(result.code, 2);
    assert.match(result.stderr, /^tessaline: unknown option --frobnicate\n\nusage: tessaline/);
  });
});

test('without a display the program says so and ends with a failure status', async () => {
  const environment = { ...process.env, XDG_DATA_HOME: '/nonexistent' };
  delete environment.DISPLAY;
  delete environment.WAYLAND_DISPLAY;
  const child = spawn(tessalineBinary, [], { env: environment, stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  const [status] = await new Promise((done) => child.once('exit', (...result) => done(result)));
  assert.notEqual(status, 0);
  assert.match(errors, /no display/);
});

test('when the web view process dies the program ends instead of showing a blank window', async (t) => {
  const app = await launchTessaline(display);
  t.after(() => app.close());
  const [program] = await childrenNamed(app.webDriverProcessId, 'tessaline');
  const [webProcess] = await childrenNamed(program, 'WebKitWebProces');
  assert.ok(program && webProcess, 'the program and its web process are running');

  process.kill(webProcess, 'SIGKILL');
  const running = await eventually(
    () =>
      readFile(`/proc/${program}/stat`, 'utf8').then(
        (stat) => !/\) Z /.test(stat),
        () => false,
      ),
    (alive) => !alive,
  );
  assert.equal(running, false);
});

// Child processes whose command name (at most 15 characters) starts with `name`.
async function childrenNamed(processId, name) {
  const children = await readFile(`/proc/${processId}/task/${processId}/children`, 'utf8');
  const found = [];
  for (const child of children.split(' ').filter(Boolean).map(Number)) {
    const command = (await readFile(`/proc/${child}/comm`, 'utf8')).trim();
    if (command.startsWith(name)) found.push(child);
  }
  return found;
}

describe('the tessaline:// scheme', () => {
  let app;
  before(async () => {
    app = await launchTessaline(display, { prepare: ({ dataFolder }) => mkdir(dataFolder, { recursive: true }) });
  });
  after(() => app?.close());

  test('serves the page as HTML under a content security policy that blocks inline scripts', async () => {
    const page = await app.callApi('/index.html', { method: 'GET' });
    assert.equal(page.status, 200);
    assert.match(page.headers['content-type'], /^text\/html/);
    assert.match(page.headers['content-security-policy'], /default-src 'self'/);

    const ranInline = await app.driver.executeScript(`
      const script = document.createElement('script');
      script.textContent = 'window.inlineScriptRan = true;';
      document.body.append(script);
      return window.inlineScriptRan === true;`);
    assert.equal(ranInline, false);
  });

  test('answers an unknown resource with 404 and an unknown API route with a readable error', async () => {
    const resource = await app.callApi('/assets/nothing-here.js', { method: 'GET' });
    assert.equal(resource.status, 404);
    const route = await app.callApi('/api/nowhere/nothing');
    assert.ok(route.status >= 400, `status ${route.status}`);
    assert.equal(typeof route.json?.error, 'string');
  });

  test('hands a large binary request body to the program byte for byte', async () => {
    const size = 3 * 1024 * 1024 + 7;
    const answer = await app.driver.executeAsyncScript(
      `const size = arguments[0];
       const done = arguments[arguments.length - 1];
       const bytes = new Uint8Array(size);
       for (let index = 0; index < size; index += 1) bytes[index] = (index * 31 + 7) % 256;
       fetch('/api/files/write?path=' + encodeURIComponent('large.bin'), { method: 'POST', body: bytes })
         .then(async (response) => done({ status: response.status, text: await response.text() }));`,
      size,
    );
    assert.equal(answer.status, 200, answer.text);
    const written = await readFile(join(app.dataFolder, 'large.bin'));
    assert.equal(written.length, size);
    const expected = Buffer.alloc(size);
    for (let index = 0; index < size; index += 1) expected[index] = (index * 31 + 7) % 256;
    assert.ok(written.equals(expected), 'the written bytes differ from the sent ones');
  });
});

describe('navigation away from the program', () => {
  // A desktop handler for web, e-mail and telephone links that writes down what it was given.
  async function installLinkRecorder({ scratch, dataHome, configHome }) {
    const recorder = join(scratch, 'record-link.sh');
    await writeFile(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${join(scratch, 'handed.txt')}'\n`);
    await chmod(recorder, 0o755);
    const schemes = ['http', 'https', 'mailto', 'tel'].map((scheme) => `x-scheme-handler/${scheme}`);
    await mkdir(join(dataHome, 'applications'), { recursive: true });
    await writeFile(
      join(dataHome, 'applications', 'link-recorder.desktop'),
      [
        '[Desktop Entry]',
        'Type=Application',
        'Name=Link recorder',
        `Exec=${recorder} %u`,
        'NoDisplay=true',
        `MimeType=${schemes.join(';')};`,
        '',
      ].join('\n'),
    );
    await writeFile(
      join(configHome, 'mimeapps.list'),
      `[Default Applications]\n${schemes.map((type) => `${type}=link-recorder.desktop`).join('\n')}\n`,
    );
  }

  let app;
  const handed = async () => {
    try {
      return (await readFile(join(app.scratch, 'handed.txt'), 'utf8')).split('\n').filter(Boolean);
    } catch {
      return [];
    }
  };
  const currentUrl = () => app.driver.executeScript('return location.href;');
  async function addLink(href, target) {
    await app.driver.executeScript(
      `const link = document.createElement('a');
       link.id = 'outside-link';
       link.href = arguments[0];
       if (arguments[1]) link.target = arguments[1];
       link.textContent = 'outside';
       link.style.cssText = 'position: fixed; top: 200px; left: 200px; font-size: 30px;';
       document.getElementById('outside-link')?.remove();
       document.body.append(link);`,
      href,
      target,
    );
    return app.driver.findElement(By.id('outside-link'));
  }

  before(async () => {
    app = await launchTessaline(display, { prepare: installLinkRecorder });
  });
  after(() => app?.close());

  test('a script cannot leave the page or open a window', async () => {
    const start = await currentUrl();
    await app.driver.executeScript(`location.href = 'https://example.com/away';`);
    const opened = await app.driver.executeScript(`return window.open('https://example.com/popup') === null;`);
    await pause(1000);
    assert.equal(await currentUrl(), start);
    assert.equal(opened, true);
  });

  test('a plain click on a web link is refused; with target _blank it goes to the system handler', async () => {
    const start = await currentUrl();
    await (await addLink('https://example.com/plain')).click();
    await (await addLink('https://example.com/new-window', '_blank')).click();
    await (await addLink('mailto:desk@example.com', '_blank')).click();
    const links = await eventually(handed, (lines) => lines.length >= 2);
    assert.deepEqual(links.sort(), ['https://example.com/new-window', 'mailto:desk@example.com']);
    assert.equal(await currentUrl(), start);
    assert.deepEqual(await app.driver.getAllWindowHandles(), [await app.driver.getWindowHandle()]);
  });
});

describe('under automation', () => {
  let app;
  before(async () => {
    app = await launchTessaline(display);
  });
  after(() => app?.close());

  test('alert and confirm reach WebDriver instead of native boxes', async () => {
    await app.driver.executeScript(`setTimeout(() => alert('Settings saved.'), 0);`);
    await app.driver.wait(until.alertIsPresent(), 5000);
    const alert = await app.driver.switchTo().alert();
    assert.equal(await alert.getText(), 'Settings saved.');
    await alert.accept();

    await app.driver.executeScript(`setTimeout(() => { window.confirmed = confirm('Delete this file?'); }, 0);`);
    await app.driver.wait(until.alertIsPresent(), 5000);
    await (await app.driver.switchTo().alert()).dismiss();
    assert.equal(await app.driver.executeScript('return window.confirmed;'), false);
  });

  test('dialogs answer what the test queued and the opener records instead of opening', async () => {
    const target = join(app.scratch, 'letter.odt');
    await app.queueSaveDialog(target);
    const saveDialog = { body: { default_name: 'letter.odt', filters: [{ name: 'Documents', extensions: ['odt'] }] } };
    assert.equal((await app.callApi('/api/dialog/save', saveDialog)).json.path, target);
    const write = await app.callApi(`/api/files/write?path=${encodeURIComponent(target)}`, { raw: 'document' });
    assert.equal(write.status, 200, write.text);
    assert.equal((await app.callApi('/api/opener/open', { body: { path: target } })).status, 200);
    assert.deepEqual(await app.opened(), [target]);

    assert.equal((await app.callApi('/api/dialog/save', saveDialog)).json.path, null);
  });

  test('printing records the print frame document instead of printing it', async () => {
    await app.driver.executeScript(`
      const frame = document.createElement('iframe');
      frame.id = 'print-frame';
      frame.style.cssText = 'position: fixed; right: 0; bottom: 0; width: 0; height: 0; border: 0;';
      document.body.append(frame);
      frame.contentDocument.open();
      frame.contentDocument.write('<html><head><title>Crown predetermination</title></head>'
        + '<body><h1>Printed body</h1></body></html>');
      frame.contentDocument.close();
      frame.contentWindow.print();`);
    const printed = await eventually(app.printed, (documents) => documents.length > 0);
    assert.equal(printed.length, 1);
    assert.match(printed[0], /^<!DOCTYPE html><html><head><title>Crown predetermination<\/title>/);
    assert.match(printed[0], /<h1>Printed body<\/h1>/);
    assert.doesNotMatch(printed[0], /site-nav/);
  });
});

test("the window carries the application icon and the desktop entry's class", async (t) => {
  const app = await launchTessaline(display);
  t.after(() => app.close());
  const run = promisify(execFile);
  // GTK also names its hidden client-leader window after the program; the icon is on the real one.
  const { stdout: tree } = await run('xwininfo', ['-display', display.display, '-root', '-tree']);
  const windows = Array.from(tree.matchAll(/(0x[0-9a-f]+) "Tessaline".* 1200x860\+/g), ([, id]) => id);
  assert.equal(windows.length, 1, tree);
  const { stdout } = await run('xprop', ['-display', display.display, '-id', windows[0], '_NET_WM_ICON'], {
    maxBuffer: 64 * 1024 * 1024,
  });
  const sizes = Array.from(stdout.matchAll(/Icon \((\d+) x (\d+)\)/g), ([, width, height]) => `${width}x${height}`);
  // GDK keeps the property within one X request, which leaves out the 256 pixel image.
  assert.ok(sizes.includes('32x32') && sizes.includes('128x128'), sizes.join(', '));
  assert.ok(
    sizes.every((size) => ['32x32', '128x128', '256x256'].includes(size)),
    sizes.join(', '),
  );

  // The desktop groups the window under its entry, and shows the entry's icon, by this class.
  const entry = await readFile(join(repositoryRoot, 'packaging/com.vantorel.tessaline.desktop'), 'utf8');
  const startupClass = entry.match(/^StartupWMClass=(.+)$/m)[1];
  const { stdout: wmClass } = await run('xprop', ['-display', display.display, '-id', windows[0], 'WM_CLASS']);
  assert.deepEqual(
    Array.from(wmClass.matchAll(/"([^"]*)"/g), ([, name]) => name),
    [startupClass, startupClass],
  );
});
