// Added to the module's script (--post-js), in both builds: what JavaScript calls on the module.
// postLine(text) queues one command line (or several, separated by newlines); endInput() ends
// the input. They call the exports directly, not through ccall: called while the engine without
// threads waits for input, ccall would take the call for the start of an asynchronous one.
Module['postLine'] = (text) => {
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  _salvex_post_line(copy);
  _free(copy);
};
Module['endInput'] = () => _salvex_end_input();
