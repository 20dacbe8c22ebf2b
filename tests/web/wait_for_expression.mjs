// SPDX-License-Identifier: GPL-2.0-or-later
// The browser drivers' one wait (chromium.mjs and firefox.mjs): polls an expression on a
// page until it is truthy, a bounded wait and never a fixed sleep, failing at once on an
// error the page reported.
const PollIntervalMs = 50;

// `page` evaluates expressions (evaluate) and gathers the page's errors (errors).
export async function waitForExpression(page, expression, { timeoutMs = 60000, what = expression } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(expression);
    if (value) return value;
    if (page.errors.length > 0) throw new Error(`page error while waiting for ${what}: ${page.errors.join('\n')}`);
    if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, PollIntervalMs));
  }
}
