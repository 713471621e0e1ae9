// A reactive value that tests hand to a component's two-way bound property.
export function boundValue<T>(initial: T): { value: T } {
  let value = $state(initial);
  return {
    get value() {
      return value;
    },
    set value(next: T) {
      value = next;
    },
  };
}

// The same for a value handed over as it is, not as a deep proxy: an object compared by identity stays itself.
export function rawValue<T>(initial: T): { value: T } {
  let value = $state.raw(initial);
  return {
    get value() {
      return value;
    },
    set value(next: T) {
      value = next;
    },
  };
}
