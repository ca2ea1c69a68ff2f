// jsdom suites wait for answers from loopback stand-ins of the host; on a
// loaded machine the first answer can take more than the library's default
// second, which is no fault of the code under test.
if (typeof document !== 'undefined') {
  const { configure } = await import('@testing-library/dom');
  configure({ asyncUtilTimeout: 5_000 });
}

export {};
