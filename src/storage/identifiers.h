#pragma once

namespace kvartix {

class Connection;
class DataSet;
class Workspace;

/**
 * Keys are handed out by the program, never by the database engine: the largest key of the
 * data set + 1 (so a deleted largest key is handed out again). Each operation throws
 * NotConnectedError ("Not connected") when the connection it needs is closed, and leaves
 * its data set on the last row.
 */
int largestPlusOne(const Connection &required, DataSet &dataSet, const char *key);

int nextYritysID(Workspace &workspace);
int nextKausiID(Workspace &workspace);
int nextAsiakasID(Workspace &workspace);
int nextTuoteID(Workspace &workspace);

} // namespace kvartix
