// The empty black surface of the audience and stage windows.
export function Stage() {
  return <div className="stage" />;
}
