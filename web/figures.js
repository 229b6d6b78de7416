// The figures of one JSON report as the page shows them: a table for each
// section the report writes, every figure with its label, its value with
// exactly the report's digits, and its definition. Labels, keys and
// definitions all come from REPORT_FIELDS, generated from the library's
// table of fields.
'use strict';

// The JSON report with each number kept as the text it was written in, so
// that 14.30 stays 14.30 (where the browser hands a reviver the source).
function parseReport(jsonText) {
  return JSON.parse(jsonText, (key, value, context) =>
    typeof value === 'number' && context && context.source !== undefined ? context.source : value);
}

// A figure as the report writes it: its source text, or the number with
// the figure's decimals where the source was not at hand.
function figureText(value, places) {
  if (typeof value !== 'number') return String(value);
  return places > 0 ? value.toFixed(places) : String(value);
}

// A label's suffix in the report is partly about the value (" characters",
// "%") and partly about the label (" (excluding spaces/newlines)"): the
// part in parentheses goes with the label, the rest with the value.
function splitSuffix(suffix) {
  const at = suffix.indexOf(' (');
  return at < 0 ? {value: suffix, label: ''} : {value: suffix.slice(0, at), label: suffix.slice(at)};
}

// A section's title in sentence case: BASIC STATISTICS reads Basic statistics.
function sentenceCase(title) {
  return title.charAt(0) + title.slice(1).toLowerCase();
}

function element(name, properties = {}, children = []) {
  const node = Object.assign(document.createElement(name), properties);
  node.append(...children);
  return node;
}

function figureRow(field, value) {
  const suffix = splitSuffix(field.suffix);
  const text = figureText(value, field.places);
  const heading = element('th', {scope: 'row'}, [
    field.label + suffix.label,
    element('span', {className: 'definition', textContent: field.definition}),
  ]);
  const cell = element('td', {className: 'value', textContent: text + suffix.value});
  cell.dataset.value = text;
  const row = element('tr', {}, [heading, cell]);
  row.dataset.key = field.key;
  return row;
}

// Fills container with the report's sections; a section the report leaves
// out (its figures null) is left out here too.
function showFigures(container, report) {
  const sections = element('div', {className: 'sections'});
  for (const section of REPORT_FIELDS.sections) {
    const fields = section.fields.filter((field) => report[field.key] !== null && report[field.key] !== undefined);
    if (fields.length === 0) continue;
    const table = element('table', {className: 'figure-table'}, [
      element('caption', {textContent: sentenceCase(section.title)}),
      element('tbody', {}, fields.map((field) => figureRow(field, report[field.key]))),
    ]);
    table.dataset.section = section.id;
    sections.append(element('div', {className: 'table-scroll'}, [table]));
  }
  const path = REPORT_FIELDS.path;
  const file = element('p', {className: 'file'}, [
    element('strong', {textContent: `${path.label}: `}),
    element('span', {textContent: report[path.key], title: path.definition}),
  ]);
  container.replaceChildren(file, sections);
}
