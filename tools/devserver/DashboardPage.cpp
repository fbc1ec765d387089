// The dashboard page: one HTML document with its style and script, no outside fonts, scripts or images.
// Everything the server recorded is put on the page with textContent, never as markup.
#include "tools/devserver/Dashboard.h"

namespace devserver {

// The script polls /api/state, repeating at once while `more` is true and otherwise one second
// after the last poll ended, so polls do not overlap. ingest adds each record to running totals,
// which is right only if a record arrives once; hence `after` moves on to `next` with every page.
// Events in a batch are listed whatever its answer, but counted by name and by minute only with
// status 200: a batch of 3 answered with 500 adds 3 to the events received and none to the
// accepted ones. Tables and plot are redrawn only while `dirty` is set.
const std::string& Dashboard::Page() {
  // The raw string ends at the first )html" so the page must not contain that sequence; quotes and
  // backslashes need no escaping. The script finds elements by id, and the ids must change on both
  // sides together. Rates are shown in percent and sent as shares: 12.5 goes out as 0.125 and
  // comes back as round(125) / 10 = 12.5. Typing sets faultsTouched, which stops the polls from
  // overwriting the form until a change is accepted or the faults are cleared. The form sends
  // three members; ApplyFaults keeps the other two as they are.
  static const std::string page = R"html(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>ballmerge-devserver</title>
<style>
:root {
  --bg: #f4f5f8; --card: #ffffff; --ink: #222838; --muted: #6b7283; --line: #e3e6ee;
  --accent: #ff8a3d; --good: #1f9d6b; --bad: #d6453d; --warn: #c98a0b; --link: #2f86eb;
}
* { box-sizing: border-box; }
body { margin: 0; background: var(--bg); color: var(--ink);
  font: 14px/1.4 system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", "DejaVu Sans", sans-serif; }
header { display: flex; align-items: center; gap: 16px; padding: 14px 24px; background: var(--ink); color: #fff; }
header h1 { margin: 0; font-size: 18px; font-weight: 600; }
header .base { color: #c4c9d6; font-family: ui-monospace, "DejaVu Sans Mono", monospace; font-size: 13px; }
#status { margin-left: auto; font-size: 13px; padding: 3px 10px; border-radius: 999px; background: #3a4257; }
#status.live { background: var(--good); }
#status.offline { background: var(--bad); }
main { padding: 18px 24px 40px; display: grid; gap: 18px; grid-template-columns: repeat(12, 1fr); }
section { background: var(--card); border: 1px solid var(--line); border-radius: 12px; padding: 14px 16px;
  min-width: 0; }
section h2 { margin: 0 0 10px; font-size: 14px; font-weight: 600; color: var(--muted);
  text-transform: uppercase; letter-spacing: .04em; }
.span-12 { grid-column: span 12; } .span-8 { grid-column: span 8; } .span-4 { grid-column: span 4; }
.span-6 { grid-column: span 6; }
@media (max-width: 1100px) { .span-8, .span-4, .span-6 { grid-column: span 12; } }
#summary { display: flex; flex-wrap: wrap; gap: 12px; }
.card { flex: 1 1 140px; border: 1px solid var(--line); border-radius: 10px; padding: 10px 12px; }
.card .n { font-size: 26px; font-weight: 650; }
.card .l { color: var(--muted); font-size: 12px; }
.card .d { color: var(--muted); font-size: 12px; }
form#faults { display: flex; flex-wrap: wrap; align-items: end; gap: 14px; }
form#faults label { display: flex; flex-direction: column; gap: 4px; font-size: 12px; color: var(--muted); }
form#faults input { width: 120px; padding: 6px 8px; border: 1px solid var(--line); border-radius: 8px;
  font: inherit; color: var(--ink); }
button { font: inherit; padding: 7px 14px; border-radius: 999px; border: 1px solid var(--line);
  background: #eef0f4; color: var(--ink); cursor: pointer; }
button.primary { background: var(--accent); border-color: var(--accent); color: #fff; font-weight: 600; }
#fault-message { font-size: 13px; color: var(--muted); }
#fault-message.error { color: var(--bad); }
svg#plot { width: 100%; height: 220px; display: block; }
svg#plot .bar { fill: var(--accent); }
svg#plot .axis { stroke: var(--line); }
svg#plot text { fill: var(--muted); font-size: 11px; }
#plot-total { color: var(--muted); font-size: 12px; }
table { width: 100%; border-collapse: collapse; font-size: 13px; }
th { text-align: left; color: var(--muted); font-weight: 500; border-bottom: 1px solid var(--line);
  padding: 4px 6px; }
td { border-bottom: 1px solid var(--line); padding: 4px 6px; vertical-align: top; }
td.mono, pre { font-family: ui-monospace, "DejaVu Sans Mono", monospace; font-size: 12px; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
td.params { color: var(--muted); word-break: break-all; }
.scroll { max-height: 420px; overflow: auto; }
.pill { display: inline-block; padding: 0 7px; border-radius: 999px; font-size: 11px; color: #fff; }
.ok { background: var(--good); } .fail { background: var(--bad); } .drop { background: var(--warn); }
.kind { font-weight: 600; }
#filters { display: flex; gap: 6px; margin-bottom: 8px; flex-wrap: wrap; }
#filters button.on { background: var(--ink); color: #fff; border-color: var(--ink); }
pre#config { margin: 0; max-height: 360px; overflow: auto; background: #f7f8fb; padding: 10px;
  border-radius: 8px; white-space: pre-wrap; word-break: break-all; }
details summary { cursor: pointer; }
.empty { color: var(--muted); font-style: italic; }
</style>
</head>
<body>
<header>
  <h1>ballmerge-devserver</h1>
  <span class="base" id="base"></span>
  <span id="status">connecting</span>
</header>
<main>
  <section class="span-12"><h2>Summary</h2><div id="summary"></div></section>

  <section class="span-12">
    <h2>Fault injection</h2>
    <form id="faults">
      <label>Failed answers (status 500), %<input id="failRate" type="number" min="0" max="100" step="1"></label>
      <label>Dropped connections, %<input id="dropRate" type="number" min="0" max="100" step="1"></label>
      <label>Stall before answering, s<input id="stallSeconds" type="number" min="0" max="3600" step="0.5"></label>
      <button class="primary" type="submit">Apply</button>
      <button type="button" id="clear-faults">No faults</button>
      <span id="fault-message"></span>
    </form>
  </section>

  <section class="span-8">
    <h2>Accepted events per minute</h2>
    <svg id="plot" viewBox="0 0 800 220" preserveAspectRatio="none" role="img"
         aria-label="accepted events per minute"></svg>
    <div id="plot-total"></div>
  </section>
  <section class="span-4">
    <h2>Events by name</h2>
    <div class="scroll"><table id="event-counts">
      <thead><tr><th>event</th><th>accepted</th></tr></thead><tbody></tbody></table></div>
  </section>

  <section class="span-12">
    <h2>Events, newest first</h2>
    <div class="scroll"><table id="events">
      <thead><tr><th>received</th><th>event</th><th>client time</th><th>parameters</th><th>batch</th>
      <th>answer</th></tr></thead><tbody></tbody></table></div>
  </section>

  <section class="span-12">
    <h2>Requests, newest first</h2>
    <div id="filters"></div>
    <div class="scroll"><table id="requests">
      <thead><tr><th>#</th><th>received</th><th>kind</th><th>answer</th><th>what</th></tr></thead>
      <tbody></tbody></table></div>
  </section>

  <section class="span-12">
    <h2>Configuration served</h2>
    <pre id="config"></pre>
  </section>
</main>
<script>
"use strict";
const KINDS = [["all", "All"], ["config", "Configuration"], ["login", "Logins"], ["batch", "Batches"],
               ["event", "Single events"], ["track", "Tracking GETs"], ["error", "Error reports"]];
const MINUTES = 30, SHOWN_EVENTS = 500, SHOWN_REQUESTS = 400;
const state = { after: 0, records: [], events: [], counts: new Map(), perMinute: new Map(),
                kinds: new Map(), filter: "all", dirty: true, config: null, faultsTouched: false,
                minute: 0 };

function el(tag, text, cls) {
  const e = document.createElement(tag);
  if (text !== undefined && text !== null) e.textContent = String(text);
  if (cls) e.className = cls;
  return e;
}
function clock(ms) {
  const d = new Date(ms);
  return d.toLocaleTimeString([], { hour12: false }) + "." + String(d.getMilliseconds()).padStart(3, "0");
}
function answer(record) {
  if (record.fault === "drop") return el("span", "dropped", "pill drop");
  if (record.status === 200) return el("span", "200", "pill ok");
  return el("span", String(record.status), "pill fail");
}
function compact(value) {
  if (value === undefined || value === null) return "";
  return typeof value === "string" ? value : JSON.stringify(value);
}

function ingest(record) {
  state.records.push(record);
  const k = state.kinds.get(record.kind) || { all: 0, ok: 0 };
  k.all++; if (record.status === 200) k.ok++;
  state.kinds.set(record.kind, k);
  if (record.kind !== "batch") return;
  const body = record.body || {};
  const list = Array.isArray(body.batchTrackData) ? body.batchTrackData : [];
  for (const e of list) {
    const name = String(e && e.eventName !== undefined ? e.eventName : "?");
    state.events.push({ name, clientTime: e && e.clientTime, params: e && e.extendParams,
                        received: record.time, seq: record.seq, record });
    if (record.status === 200) {
      state.counts.set(name, (state.counts.get(name) || 0) + 1);
      const minute = Math.floor(record.time / 60000);
      state.perMinute.set(minute, (state.perMinute.get(minute) || 0) + 1);
    }
  }
}

function what(record) {
  const b = record.body;
  switch (record.kind) {
    case "config": return record.target || record.path;
    case "login": return b && typeof b === "object"
        ? [b.gamePackage, b.version, b.deviceModel, b.deviceUDID].filter(Boolean).join(" · ") : compact(b);
    case "batch": {
      const list = b && Array.isArray(b.batchTrackData) ? b.batchTrackData : [];
      const names = list.slice(0, 6).map(e => e && e.eventName).join(", ");
      return list.length + " events: " + names + (list.length > 6 ? ", …" : "");
    }
    case "track": {
      const q = record.query || {};
      return "eventId " + (q.eventId || "?") + (q.eventName ? " · " + q.eventName : "") +
             " · " + Object.keys(q).length + " parameters";
    }
    case "error": {
      const text = record.report || "";
      const line = text.split("\n").find(l => l.startsWith("ErrorCondition:"));
      return (line ? line.slice("ErrorCondition:".length) : "(framing: " + record.framing + ")") +
             " · " + record.bytes + " bytes, " + record.framing + " form";
    }
    default: return compact(b).slice(0, 200);
  }
}

function renderSummary() {
  const box = document.getElementById("summary");
  box.replaceChildren();
  const card = (n, label, detail) => {
    const c = el("div", null, "card");
    c.append(el("div", n, "n"), el("div", label, "l"));
    if (detail) c.append(el("div", detail, "d"));
    box.append(c);
  };
  const k = name => state.kinds.get(name) || { all: 0, ok: 0 };
  const accepted = [...state.counts.values()].reduce((a, b) => a + b, 0);
  card(k("config").all, "configuration fetches");
  card(k("login").all, "logins", k("login").ok + " answered");
  card(k("batch").all, "batches", k("batch").ok + " accepted");
  card(state.events.length, "events received", accepted + " in accepted batches");
  card(k("track").all, "tracking GETs");
  card(k("error").all, "error reports");
}

function renderPlot() {
  const svg = document.getElementById("plot");
  const ns = "http://www.w3.org/2000/svg";
  svg.replaceChildren();
  let last = Math.floor(Date.now() / 60000);
  for (const m of state.perMinute.keys()) last = Math.max(last, m);
  const first = last - MINUTES + 1;
  let top = 1, total = 0;
  for (let m = first; m <= last; m++) top = Math.max(top, state.perMinute.get(m) || 0);
  const W = 800, H = 220, left = 40, bottom = 24, plotW = W - left - 8, plotH = H - bottom - 12;
  const slot = plotW / MINUTES;
  const line = (x1, y1, x2, y2) => {
    const l = document.createElementNS(ns, "line");
    l.setAttribute("x1", x1); l.setAttribute("y1", y1); l.setAttribute("x2", x2); l.setAttribute("y2", y2);
    l.setAttribute("class", "axis"); svg.append(l);
  };
  const label = (x, y, text, anchor) => {
    const t = document.createElementNS(ns, "text");
    t.setAttribute("x", x); t.setAttribute("y", y); t.setAttribute("text-anchor", anchor || "middle");
    t.textContent = text; svg.append(t);
  };
  line(left, 12, left, 12 + plotH); line(left, 12 + plotH, W - 8, 12 + plotH);
  label(left - 6, 16, String(top), "end"); label(left - 6, 12 + plotH, "0", "end");
  for (let m = first; m <= last; m++) {
    const n = state.perMinute.get(m) || 0;
    total += n;
    const h = n / top * plotH, i = m - first;
    const r = document.createElementNS(ns, "rect");
    r.setAttribute("class", "bar");
    r.setAttribute("x", (left + i * slot + 2).toFixed(1));
    r.setAttribute("width", Math.max(1, slot - 4).toFixed(1));
    r.setAttribute("y", (12 + plotH - h).toFixed(1));
    r.setAttribute("height", h.toFixed(1));
    r.setAttribute("data-minute", new Date(m * 60000).toISOString());
    r.setAttribute("data-count", String(n));
    const tip = document.createElementNS(ns, "title");
    tip.textContent = new Date(m * 60000).toLocaleTimeString([], { hour12: false }) + ": " + n + " events";
    r.append(tip); svg.append(r);
    if (i % 5 === 0 || m === last)
      label(left + i * slot + slot / 2, H - 6,
            new Date(m * 60000).toLocaleTimeString([], { hour12: false, hour: "2-digit", minute: "2-digit" }));
  }
  document.getElementById("plot-total").textContent =
      total + " accepted events in the last " + MINUTES + " minutes";
}

function renderCounts() {
  const body = document.querySelector("#event-counts tbody");
  body.replaceChildren();
  const rows = [...state.counts.entries()].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0]));
  if (!rows.length) { const tr = el("tr"); tr.append(el("td", "no events yet", "empty")); body.append(tr); }
  for (const [name, n] of rows) {
    const tr = el("tr", null, "count");
    tr.dataset.name = name; tr.dataset.count = String(n);
    tr.append(el("td", name, "mono"), el("td", n, "num"));
    body.append(tr);
  }
}

function renderEvents() {
  const body = document.querySelector("#events tbody");
  body.replaceChildren();
  const shown = state.events.slice(-SHOWN_EVENTS).reverse();
  if (!shown.length) { const tr = el("tr"); tr.append(el("td", "no events yet", "empty")); body.append(tr); }
  for (const e of shown) {
    const tr = el("tr", null, "event");
    tr.dataset.name = e.name; tr.dataset.seq = String(e.seq);
    const a = el("td"); a.append(answer(e.record));
    tr.append(el("td", clock(e.received), "mono"), el("td", e.name, "mono"),
              el("td", typeof e.clientTime === "number" ? clock(e.clientTime) : compact(e.clientTime), "mono"),
              el("td", compact(e.params), "params mono"), el("td", "#" + e.seq, "num"), a);
    body.append(tr);
  }
}

function renderFilters() {
  const box = document.getElementById("filters");
  box.replaceChildren();
  for (const [kind, label] of KINDS) {
    const n = kind === "all" ? state.records.length : (state.kinds.get(kind) || { all: 0 }).all;
    const b = el("button", label + " (" + n + ")", kind === state.filter ? "on" : "");
    b.type = "button";
    b.onclick = () => { state.filter = kind; state.dirty = true; render(); };
    box.append(b);
  }
}

function renderRequests() {
  const body = document.querySelector("#requests tbody");
  body.replaceChildren();
  const chosen = state.filter === "all" ? state.records : state.records.filter(r => r.kind === state.filter);
  const shown = chosen.slice(-SHOWN_REQUESTS).reverse();
  if (!shown.length) { const tr = el("tr"); tr.append(el("td", "nothing yet", "empty")); body.append(tr); }
  for (const r of shown) {
    const tr = el("tr", null, "request " + r.kind);
    tr.dataset.kind = r.kind;
    const a = el("td"); a.append(answer(r));
    const w = el("td", null, "mono");
    if (r.kind === "error" && r.report) {
      const d = el("details"); d.append(el("summary", what(r)), el("pre", r.report)); w.append(d);
    } else if (r.kind === "batch" || r.kind === "login" || r.kind === "event") {
      const d = el("details"); d.append(el("summary", what(r)), el("pre", JSON.stringify(r.body, null, 2)));
      w.append(d);
    } else {
      w.textContent = what(r);
    }
    tr.append(el("td", "#" + r.seq, "num"), el("td", clock(r.time), "mono"), el("td", r.kind, "kind"), a, w);
    body.append(tr);
  }
}

function showFaults(faults) {
  if (state.faultsTouched) return;
  document.getElementById("failRate").value = Math.round(faults.failRate * 1000) / 10;
  document.getElementById("dropRate").value = Math.round(faults.dropRate * 1000) / 10;
  document.getElementById("stallSeconds").value = faults.stallSeconds;
}

function showConfig(text) {
  if (text === state.config) return;
  state.config = text;
  let shown = text || "";
  try { shown = JSON.stringify(JSON.parse(text), null, 2); } catch (e) { /* shown as served */ }
  document.getElementById("config").textContent = shown;
}

function render() {
  if (!state.dirty) return;
  state.dirty = false;
  renderSummary(); renderPlot(); renderCounts(); renderEvents(); renderFilters(); renderRequests();
}

function setStatus(live) {
  const s = document.getElementById("status");
  s.textContent = live ? "live" : "offline";
  s.className = live ? "live" : "offline";
}

async function poll() {
  try {
    let more = true;
    while (more) {
      const res = await fetch("/api/state?after=" + state.after, { cache: "no-store" });
      if (!res.ok) throw new Error("HTTP " + res.status);
      const s = await res.json();
      for (const r of s.records) ingest(r);
      if (s.records.length) state.dirty = true;
      state.after = s.next;
      more = s.more;
      document.getElementById("base").textContent = s.url;
      showFaults(s.faults);
      showConfig(s.config);
    }
    // The plot's window moves on with the clock.
    const minute = Math.floor(Date.now() / 60000);
    if (minute !== state.minute) { state.minute = minute; state.dirty = true; }
    setStatus(true);
    render();
  } catch (e) {
    setStatus(false);
  }
  setTimeout(poll, 1000);
}

async function sendFaults(change) {
  const message = document.getElementById("fault-message");
  try {
    const res = await fetch("/api/faults", { method: "POST", body: JSON.stringify(change) });
    const body = await res.json();
    if (!res.ok) throw new Error(body.error || ("HTTP " + res.status));
    state.faultsTouched = false;
    showFaults(body);
    message.className = ""; message.textContent = "applied";
  } catch (e) {
    message.className = "error"; message.textContent = e.message;
  }
}

document.getElementById("faults").addEventListener("input", () => { state.faultsTouched = true; });
document.getElementById("faults").addEventListener("submit", ev => {
  ev.preventDefault();
  const number = id => Number(document.getElementById(id).value || 0);
  sendFaults({ failRate: number("failRate") / 100, dropRate: number("dropRate") / 100,
               stallSeconds: number("stallSeconds") });
});
document.getElementById("clear-faults").addEventListener("click", () => {
  state.faultsTouched = false;
  sendFaults({ failRate: 0, dropRate: 0, stallSeconds: 0 });
});
render();
poll();
</script>
</body>
</html>
)html";
  // The string is built on the first call and lives until the program ends, so callers may keep
  // the reference. In its script the plot covers 30 minutes, ending at the browser's current
  // minute or at a later one that has events, so a server clock running ahead still shows. Bars
  // share 184 units of height (220 - 24 - 12): with a highest minute of 10, a minute of 5 gets 92.
  // That highest value starts at 1, which avoids dividing by zero when nothing came in. The tables
  // show the last 500 events and 400 requests, while the totals cover everything received.
  return page;
}

}  // namespace devserver
