// How the loops over a whole log are written, so that they stay fast.
//
// The engine compiles a function whole, with the types seen on every line,
// once it has been called often; a single call looping over 250 000 rows is
// instead compiled while it loops, and any line after its loop that had not yet
// run then lacks those types: the compiled code falls back to the interpreter
// there on every later call, and the next call's loop starts slow again. So a
// long loop sits in a function that ends with it, returning a local at most;
// a loop with several results to hand on runs as a function called once per
// block of 4096 rows, compiled the ordinary way after its first few blocks,
// which carries its sums from block to block in a small array. The block
// functions are called straight from a loop over the blocks, not through a
// closure made per call: a new closure would start out slow again.

export const blockRows = 1024;

/** The end of the block starting at `from`, for a loop over indices up to `end`. */
export const blockEnd = (from: number, end: number) => Math.min(end, from + blockRows);
