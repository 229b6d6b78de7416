// The page's charts, drawn as SVG: the character breakdown, the most
// frequent characters and the most frequent words of one JSON report. What
// each bar is called and counts comes from REPORT_FIELDS.
'use strict';

const SVG = 'http://www.w3.org/2000/svg';
const CHART_WIDTH = 430;
const LABEL_WIDTH = 165;
const VALUE_WIDTH = 95;
const ROW_HEIGHT = 22;
let chartCount = 0;

function svgElement(name, attributes = {}, text = undefined) {
  const node = document.createElementNS(SVG, name);
  for (const [attribute, value] of Object.entries(attributes)) node.setAttribute(attribute, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

// A horizontal bar chart of rows {label, value, text}: a figure with its
// caption, and an SVG image whose title and description a screen reader
// reads (every bar's label and text).
function barChart(caption, rows, colour) {
  const id = `chart-${++chartCount}`;
  const height = rows.length * ROW_HEIGHT + 8;
  const svg = svgElement('svg', {
    viewBox: `0 0 ${CHART_WIDTH} ${height}`, width: CHART_WIDTH, height, role: 'img', 'aria-labelledby': `${id}-title ${id}-desc`,
  });
  svg.append(svgElement('title', {id: `${id}-title`}, caption));
  svg.append(svgElement('desc', {id: `${id}-desc`}, rows.map((row) => `${row.label}: ${row.text}`).join('; ')));
  const largest = Math.max(1, ...rows.map((row) => row.value));
  const room = CHART_WIDTH - LABEL_WIDTH - VALUE_WIDTH;
  rows.forEach((row, index) => {
    const y = 4 + index * ROW_HEIGHT;
    const width = Math.max(row.value > 0 ? 1 : 0, (room * row.value) / largest);
    svg.append(svgElement('text', {x: LABEL_WIDTH - 6, y: y + 15, 'text-anchor': 'end', class: 'bar-label'}, row.label));
    svg.append(svgElement('rect', {x: LABEL_WIDTH, y: y + 3, width: width.toFixed(1), height: ROW_HEIGHT - 6,
      rx: 2, style: `fill: var(${colour})`}));
    svg.append(svgElement('text', {x: LABEL_WIDTH + width + 6, y: y + 15}, row.text));
  });
  const figure = document.createElement('figure');
  figure.className = 'chart';
  const figcaption = document.createElement('figcaption');
  figcaption.textContent = caption;
  figure.append(figcaption, svg);
  return figure;
}

// The bars of a section's counts, as the report labels them.
function sectionRows(section, report) {
  return section.fields
      .filter((field) => field.kind === 'Count' && report[field.key] !== null)
      .map((field) => ({label: field.label, value: Number(report[field.key]), text: String(report[field.key])}));
}

// A byte of the character listing as a label: the character itself when it
// shows, otherwise its value.
function characterLabel(text, byte) {
  const printable = text !== null && !/[\u0000-\u001f\u007f]/.test(text);
  return printable ? `'${text}'` : `byte ${byte}`;
}

// The bars of a listing: each entry's text (its first Text member, or its
// first number where that is null), its count (its last Count member), and
// its percentage where it has one.
function listingRows(listing, entries) {
  const text = listing.items.find((item) => item.kind === 'Text');
  const counts = listing.items.filter((item) => item.kind === 'Count');
  const count = counts[counts.length - 1];
  const percent = listing.items.find((item) => item.kind === 'Percentage');
  return entries.map((entry) => {
    const label = counts.length > 1 ? characterLabel(entry[text.key], entry[counts[0].key]) : entry[text.key];
    const shown = percent ? `${entry[count.key]} (${figureText(entry[percent.key], percent.places)}%)` : String(entry[count.key]);
    return {label, value: Number(entry[count.key]), text: shown};
  });
}

// The listing that titles a key's entries: of two listings with one key
// (every word, or only the most frequent), the one the report wrote.
function listingFor(key, shownListing) {
  const shown = REPORT_FIELDS.listings[shownListing];
  return shown && shown.key === key ? shown : REPORT_FIELDS.listings.find((listing) => listing.key === key);
}

// The charts of a report; wordListing is the index of the listing that
// titles its words (reportJson in module_calls.js).
function showCharts(container, report, wordListing) {
  const charts = [];
  const breakdown = REPORT_FIELDS.sections.find((section) => section.id === 'Characters');
  charts.push(barChart(sentenceCase(breakdown.title), sectionRows(breakdown, report), '--chart-1'));
  const keys = [...new Set(REPORT_FIELDS.listings.map((listing) => listing.key))];
  keys.forEach((key, index) => {
    const entries = report[key];
    if (!Array.isArray(entries) || entries.length === 0) return;
    const listing = listingFor(key, wordListing);
    const chart = barChart(sentenceCase(listing.title), listingRows(listing, entries), `--chart-${index + 2}`);
    chart.dataset.listing = key;
    charts.push(chart);
  });
  container.replaceChildren(...charts);
}
