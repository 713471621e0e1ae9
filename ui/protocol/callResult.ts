// The outcome of one device call. Every `data` value is text: strings as
// received, integers as decimal digits. A failure's message is the host's when
// it could not make the exchange, ours when the tag's reply was cut short
// (`cutShort`), and null when the tag did not answer or refused.
export type CallResult =
  | { readonly success: false; readonly message: string | null; readonly cutShort?: true }
  | { readonly success: true; readonly message: null }
  | { readonly success: true; readonly data: Readonly<Record<string, string>> };

// Arguments of a call, by field name; the table decides the wire order.
export type CallParams = Readonly<Record<string, string | number | bigint>>;
