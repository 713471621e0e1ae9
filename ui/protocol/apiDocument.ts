// The shape of a device command table: an OpenAPI 3.0.0 document with two
// additions, the operation's "x-command-bit" (its one-byte command code) and a
// string field's `length` (its byte width on the wire).

export type Method = 'get' | 'post' | 'delete';

export type UnsignedFormat = 'uint8' | 'uint16' | 'uint32' | 'uint64';
export type SignedFormat = 'int8' | 'int16' | 'int32' | 'int64';
export type IntegerFormat = UnsignedFormat | SignedFormat;

export interface IntegerField {
  readonly type: 'integer';
  readonly format: IntegerFormat;
  readonly description: string;
}

export interface StringField {
  readonly type: 'string';
  readonly length: number;
  readonly description: string;
}

export type FieldDescriptor = IntegerField | StringField;

// Ordered: the order of the properties is the order of the fields on the wire.
export type FieldSet = Readonly<Record<string, FieldDescriptor>>;

export interface ObjectSchema {
  readonly type: 'object';
  readonly properties: FieldSet;
}

export interface JsonContent {
  readonly 'application/json': { readonly schema: ObjectSchema };
}

export interface Operation {
  readonly summary: string;
  readonly description: string;
  readonly 'x-command-bit': number;
  readonly requestBody?: { readonly content: JsonContent };
  readonly responses: {
    readonly '200': { readonly description: string; readonly content?: JsonContent };
  };
}

export type PathItem = Readonly<Partial<Record<Method, Operation>>>;

export interface ApiDocument {
  readonly openapi: '3.0.0';
  readonly info: { readonly title: string; readonly version: string; readonly description: string };
  readonly paths: Readonly<Record<string, PathItem>>;
  readonly components: { readonly schemas: Readonly<Record<string, ObjectSchema>> };
}
