// The board page's search as a player uses it, in headless Chromium: each NAME is typed into the
// search field and found; prints, per name, the names on the rows the page then shows, as JSON.
//   node board_search.mjs BASE_URL NAME...
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { connect } from "../web/devtools.mjs";

const [base, ...names] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const profile = mkdtempSync(join(tmpdir(), "torumerika-board-search-"));
const chromium = spawn("chromium", ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
  "--remote-debugging-port=0", "about:blank"], { stdio: "ignore", detached: true });
let status = 1;
try {
  // The file is made before its port is written in it: a busy machine reads it empty.
  const portFile = join(profile, "DevToolsActivePort");
  const portIn = () => (existsSync(portFile) ? readFileSync(portFile, "utf8").split("\n")[0] : "");
  for (let k = 0; k < 300 && !/^[0-9]+$/.test(portIn()); ++k) await sleep(100);
  const port = portIn();
  const page = await connect(port);
  await page.send("Page.enable");
  await page.send("Page.navigate", { url: base + "/" });
  const waitFor = async (what, expression) => {
    for (let k = 0; k < 300; ++k) {
      const value = await page.evaluate(expression).catch(() => null);
      if (value) return value;
      await sleep(50);
    }
    throw new Error(`no ${what} on the page`);
  };
  await waitFor("board", "document.getElementById('caption').textContent.includes('records')");
  const found = {};
  for (const name of names) {
    // Typed as a player types it, then the Find button.
    await page.evaluate("document.getElementById('find-name').value = ''; document.getElementById('find-name').focus()");
    await page.send("Input.insertText", { text: name });
    await page.evaluate("document.querySelector('#find button[type=submit]').click()");
    const shown = `document.getElementById('caption').textContent.includes('the records of ' + ${JSON.stringify(name)})` +
      ` || document.getElementById('status').textContent.startsWith('The board cannot')`;
    await waitFor(`the records of ${name}`, shown);
    found[name] = {
      rows: await page.evaluate("[...document.querySelectorAll('#rows td.name')].map((td) => td.textContent)"),
      status: await page.evaluate("document.getElementById('status').textContent"),
    };
    // The next search starts from a board that shows no search.
    await page.evaluate("document.getElementById('caption').textContent = ''; document.getElementById('status').textContent = ''");
  }
  console.log(JSON.stringify(found));
  page.close();
  status = 0;
} catch (error) {
  console.error(`board search: ${error.message}`);
} finally {
  // Chromium and its helpers, the process group it leads, end together; then its profile goes.
  const ended = new Promise((resolve) => (chromium.exitCode !== null ? resolve() : chromium.once("exit", resolve)));
  try {
    process.kill(-chromium.pid, "SIGKILL");
  } catch {}
  await ended;
  try {
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  } catch (error) {
    console.error(`board search: ${profile} stays: ${error.message}`);
  }
}
process.exit(status);
