// The link's fragment: after each run the page writes the expression, and the list typed by
// hand when "Zmienne:" is checked, into the address, `#w=EXPRESSION&z=LIST`, so that the link
// reproduces the table.

// The longest texts whose run is written into the address.
const LinkChars = 16384;

function fragmentOf(expression, typedByHand, variables) {
    const params = new URLSearchParams();
    params.set('w', expression);
    if (typedByHand) {
        params.set('z', variables);
    }
    return '#' + params.toString();
}

// An address of megabytes takes the browser a second to store: a longer text is run with an
// address of no fragment.
export function writeLink(expression, typedByHand, variables) {
    const short = expression.length + variables.length <= LinkChars;
    const fragment = short ? fragmentOf(expression, typedByHand, variables) : '';
    if (location.hash !== fragment) {
        history.pushState(null, '', fragment || location.pathname + location.search);
    }
}

// The run the address holds: its expression, and its list (null when not typed by hand); null
// when it holds none.
export function readLink() {
    const params = new URLSearchParams(location.hash.slice(1));
    if (!params.has('w')) {
        return null;
    }
    return { expression: params.get('w'), variables: params.has('z') ? params.get('z') : null };
}

// Back and Forward: `handler` runs the link they return to.
export function onLinkChange(handler) {
    window.addEventListener('popstate', handler);
}
