#pragma once

class QStyle;

namespace kvartix {

/**
 * The program's style: Fusion, drawn so that the start loads no image plugin and starts no
 * thread of Qt's thread pool. Its menu bar overflow button is read as the PNG picture it is and
 * its group box frame is made from the frame's pixels; its header sections and scroll bars are
 * drawn in pieces small enough to stay on the painting thread.
 */
QStyle *createProgramStyle();

} // namespace kvartix
