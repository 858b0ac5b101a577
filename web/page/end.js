  if (runtimeInitialized) Page.start();
  else addOnPostRun(Page.start);
})();
