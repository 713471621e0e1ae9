// The outcome of one device call. Every `data` value is text: strings as
// received, integers as decimal digits.
export type CallResult =
  | { readonly success: false; readonly message: string | null }
  | { readonly success: true; readonly message: null }
  | { readonly success: true; readonly data: Readonly<Record<string, string>> };

// Arguments of a call, by field name; the table decides the wire order.
export type CallParams = Readonly<Record<string, string | number | bigint>>;
