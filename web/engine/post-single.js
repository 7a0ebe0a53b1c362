// Added to the module's script (--post-js) in the build without threads, whose engine runs on
// the JavaScript thread under Asyncify. Its main returns to JavaScript at the first wait for
// input, and the runtime then calls quit as if the program had ended: while the runtime is kept
// alive (the engine waits), that is no end, and the page's quit callback hears only the real one.
// Either way the exit status is thrown, which unwinds the engine's stack; the runtime, or the
// resume in input_web.cpp, catches it.
const salvexPageQuit = quit_;
quit_ = (status, toThrow) => {
  if (!keepRuntimeAlive()) salvexPageQuit(status, toThrow);
  throw toThrow;
};
