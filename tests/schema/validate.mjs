// Checks GraphQL requests against a schema: each line of the requests file
// is one request body, {"query": ..., "variables": ...}. The query must
// parse, hold exactly one operation and validate against the schema; the
// variables must coerce to the operation's variable definitions, as a
// server does before it runs the operation. Every rejection is printed with
// the line it came from, and any rejection makes the exit status 1.
//
// Usage: node validate.mjs SCHEMA.graphql REQUESTS.ndjson
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { buildSchema, parse, validate, getVariableValues, Kind } = require("graphql");

const [schemaPath, requestsPath] = process.argv.slice(2);
if (!schemaPath || !requestsPath) {
  console.error("usage: node validate.mjs SCHEMA.graphql REQUESTS.ndjson");
  process.exit(2);
}

const schema = buildSchema(readFileSync(schemaPath, "utf8"), { assumeValidSDL: true });
const lines = readFileSync(requestsPath, "utf8").split("\n").filter((line) => line.trim() !== "");

const rejections = [];
lines.forEach((line, index) => {
  const reject = (what) => rejections.push(`request ${index + 1}: ${what}\n  ${line}`);
  let body;
  try {
    body = JSON.parse(line);
  } catch (error) {
    return reject(`not JSON: ${error.message}`);
  }
  if (typeof body.query !== "string") return reject('no "query" text');
  if (body.variables === null || typeof body.variables !== "object" || Array.isArray(body.variables)) {
    return reject('"variables" is not an object');
  }
  let document;
  try {
    document = parse(body.query);
  } catch (error) {
    return reject(`syntax: ${error.message}`);
  }
  const errors = validate(schema, document);
  if (errors.length > 0) return reject(errors.map((e) => e.message).join("; "));
  const operations = document.definitions.filter((d) => d.kind === Kind.OPERATION_DEFINITION);
  if (operations.length !== 1) return reject(`${operations.length} operations, not one`);
  const coerced = getVariableValues(schema, operations[0].variableDefinitions ?? [], body.variables);
  if (coerced.errors) return reject(coerced.errors.map((e) => e.message).join("; "));
});

for (const rejection of rejections) console.log(rejection);
console.log(`${lines.length - rejections.length} of ${lines.length} requests accepted`);
process.exit(rejections.length === 0 ? 0 : 1);
