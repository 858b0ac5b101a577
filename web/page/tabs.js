  // One tab owns the kept work: it alone edits and keeps it. A tab opened
  // while another owns it asks on a BroadcastChannel, hears the owner, shows
  // the work read-only and says so; "Take over here" makes the owner keep
  // what it has and let go, and this tab reads that and goes on. Where the
  // channel does not reach, the record's version stamp (storage.js) finds
  // the other tab at its next write: that tab then lets go the same way.
  (function () {
    var CHANNEL = 'glyphsheet-work';
    var ANSWER_MS = 250;     // how long a starting tab listens for an owner
    var RELEASE_MS = 2000;   // how long a tab taking over waits for the owner to keep its work
    var tab = Math.random().toString(36).slice(2) + Date.now().toString(36);
    var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL) : null;
    var owner = false, reason = '';
    var released = null;   // resolves when the owner let go, while taking over

    function post(type) { if (channel) channel.postMessage({ type: type, from: tab }); }

    Page.ownsWork = function () { return owner; };
    Page.readOnlyReason = function () { return reason; };
    // Whether this tab may change the work; when not, it says why again.
    Page.mayEdit = function () {
      if (!owner) Page.showWorkNote('tab', reason, [{ label: 'Take over here', run: Page.takeOver }], true);
      return owner;
    };
    // Read-only from now on, for why.
    Page.loseWork = function (why) {
      owner = false;
      reason = why + ': this tab shows the work read-only (its changes since it was last kept are not kept; ' +
               'Save to a file keeps them). Take over here to edit it in this tab.';
      document.body.classList.add('read-only');
      Page.showWorkNote('tab', reason, [{ label: 'Take over here', run: Page.takeOver }]);
    };
    function own() {
      owner = true;
      reason = '';
      document.body.classList.remove('read-only');
      Page.clearWorkNote('tab');
    }

    if (channel) {
      channel.onmessage = function (event) {
        var said = event.data || {};
        if (said.from === tab) return;
        if (said.type === 'who' && owner) post('owner');
        else if (said.type === 'owner' && released === null && !owner) heardOwner = true;
        else if (said.type === 'take' && owner) {
          Page.keepNow().then(function () {
            Page.loseWork('Another tab took over this work');
            post('released');
          });
        } else if (said.type === 'released' && released) released();
      };
    }
    var heardOwner = false;

    // At start: resolves true when this tab owns the work, false when
    // another does (the work is then shown read-only).
    Page.claimWork = function () {
      if (!channel) { own(); return Promise.resolve(true); }
      post('who');
      return new Promise(function (resolve) { setTimeout(resolve, ANSWER_MS); }).then(function () {
        if (heardOwner) Page.loseWork('This work is open in another tab');
        else own();
        return owner;
      });
    };
    // Takes the work over from the tab that has it: that tab keeps what it
    // has, then this one reads it and owns it.
    Page.takeOver = function () {
      if (owner) return Promise.resolve(true);
      var wait = new Promise(function (resolve) {
        released = resolve;
        setTimeout(resolve, RELEASE_MS);
      });
      post('take');
      return wait.then(function () {
        released = null;
        return Page.restoreKept();
      }).then(function () {
        own();
        Page.refresh();
        return true;
      });
    };
  })();
