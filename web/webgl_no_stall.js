// The GL calls SDL's renderer makes that would stall the page.
//
// WebGL runs in the browser's GPU process: a call that returns an answer
// waits there for every command sent before it to be carried out. SDL asks
// whether the framebuffer is complete each time it draws into a texture (a
// layer of the frame being cached), which made the page's main thread wait
// for the GPU's whole backlog once per layer: the second frame, which
// caches the home screen's layers, took 150-250 ms.
//
// The answer is known without asking. SDL's framebuffer has one colour
// attachment, an RGBA texture of the size it was made with (never zero, and
// a size the texture could be made at), and WebGL 1.0 guarantees that a lone
// RGBA/UNSIGNED_BYTE texture at COLOR_ATTACHMENT0 makes a complete
// framebuffer. A lost context still
// asks, so SDL sees the failure it would have seen.
var WebGLNoStall = {
  glCheckFramebufferStatus__sig: 'ii',
  glCheckFramebufferStatus: function(target) {
    if (GLctx.isContextLost()) return GLctx.checkFramebufferStatus(target);
    return 0x8CD5 /* GL_FRAMEBUFFER_COMPLETE */;
  },
};
WebGLNoStall.emscripten_glCheckFramebufferStatus = WebGLNoStall.glCheckFramebufferStatus;
WebGLNoStall.emscripten_glCheckFramebufferStatus__sig = 'ii';
mergeInto(LibraryManager.library, WebGLNoStall);
