import type { FieldSet, Operation } from './apiDocument';

// The fields an operation sends, or undefined when it sends none.
export function requestFields(operation: Operation): FieldSet | undefined {
  return operation.requestBody?.content['application/json'].schema.properties;
}

// The fields an operation's reply carries, or undefined when it carries none.
export function replyFields(operation: Operation): FieldSet | undefined {
  return operation.responses['200'].content?.['application/json'].schema.properties;
}
