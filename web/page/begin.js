// Opens the one scope the page's files share (the build joins them between
// begin.js and end.js): each file adds its part to Page.
(function () {
  'use strict';
  var Page = {};
