import type { ApiDocument } from './apiDocument';
import { quillet_1_0 } from './quillet_1_0';

// Command tables by key; a protocol client is constructed with one of these keys.
export const apiSchemas = {
  quillet_1_0,
} as const satisfies Readonly<Record<string, ApiDocument>>;

export type ApiSchemaKey = keyof typeof apiSchemas;
