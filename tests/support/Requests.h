#pragma once

#include "engine/OperationRequest.h"

// Requests as a front end makes them: the settings as they are stored now, then the fields.
TSplitRequest SplitRequestFor(const QString& source, const QString& dir, bool checksum,
                              qint64 pieceSize, bool batch, TRoute route = TRoute::Direct);
TJoinRequest JoinRequestFor(const QString& descriptor, const QString& dir,
                            TRoute route = TRoute::Direct);
