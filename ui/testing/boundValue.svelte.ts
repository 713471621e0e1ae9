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
