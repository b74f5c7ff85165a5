// Where a window's frame stands, worked out from what the X server says of
// it at one moment: no display, no window. The frame is openbox's: 1 px at
// each side, a 20 px title bar above and a 5 px handle below a 700 x 400
// client, the whole standing at 400, 512.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "ServerFrame.h"

QT_BEGIN_NAMESPACE
void PrintTo(const QRect& r, std::ostream* out) {
  *out << '{' << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << '}';
}
QT_END_NAMESPACE

namespace {

using numbrado::qt::FramedRect;
using numbrado::qt::ServerFrame;

const QMargins kExtents(1, 20, 1, 5);  // left, top, right, bottom
const QRect kOuter(400, 512, 702, 425);
const QRect kClient(401, 532, 700, 400);

ServerFrame Framed(QRect client, QRect frame, std::optional<QMargins> extents = kExtents) {
  ServerFrame server;
  server.client = client;
  server.frame = frame;
  server.extents = extents;
  server.extentsPromised = true;
  return server;
}

TEST(FramedRect, AFramedWindowIsItsFrame) {
  EXPECT_EQ(FramedRect(Framed(kClient, kOuter)), kOuter);
  // The frame's own window may be larger than the frame it declares.
  EXPECT_EQ(FramedRect(Framed(kClient, kOuter.adjusted(-10, -10, 10, 10))), kOuter);
  // A window manager that never says its extents: the window it framed
  // the client in.
  ServerFrame silent = Framed(kClient, kOuter, std::nullopt);
  silent.extentsPromised = false;
  EXPECT_EQ(FramedRect(silent), kOuter);
}

TEST(FramedRect, NothingIsKnownWhileTheWindowManagerIsFramingTheWindow) {
  // openbox puts the client in its new frame at the frame's corner first,
  // and says the extents before it has moved the client in place: client
  // and extents added would stand one pixel left and one title bar higher.
  EXPECT_EQ(FramedRect(Framed(QRect(kOuter.topLeft(), kClient.size()), kOuter)), std::nullopt);
  // In place, but the extents not said yet: reading the frame's offset
  // then would take it as no frame at all, or half of one.
  EXPECT_EQ(FramedRect(Framed(kClient, kOuter, std::nullopt)), std::nullopt);
  EXPECT_EQ(FramedRect(Framed(QRect(kOuter.topLeft(), kClient.size()), kOuter, std::nullopt)),
            std::nullopt);
  // A resize halfway: the frame shrunk before the client.
  EXPECT_EQ(FramedRect(Framed(kClient, kOuter.adjusted(0, 0, -50, -30))), std::nullopt);
}

TEST(FramedRect, ANewSizeStandsOnceTheClientHasIt) {
  // The frame grown ahead of the client: the client's size is the one that holds.
  EXPECT_EQ(FramedRect(Framed(kClient, kOuter.adjusted(0, 0, 60, 40))), kOuter);
  const QRect smaller(kClient.topLeft(), QSize(600, 300));
  EXPECT_EQ(FramedRect(Framed(smaller, QRect(kOuter.topLeft(), QSize(602, 325)))),
            QRect(kOuter.topLeft(), QSize(602, 325)));
}

TEST(FramedRect, AnUnframedWindowStandsWhereItsGravityPutsTheFrame) {
  ServerFrame server;
  server.client = QRect(400, 512, 700, 400);
  server.extentsPromised = true;
  // No window manager, or one that has said nothing yet: the window itself.
  EXPECT_EQ(FramedRect(server), server.client);

  // The extents said before framing (_NET_REQUEST_FRAME_EXTENTS).
  server.extents = kExtents;
  struct Row {
    int gravity;
    QPoint corner;
  };
  const Row rows[] = {
      {numbrado::qt::kNorthWestGravity, {400, 512}},
      {numbrado::qt::kNorthGravity, {399, 512}},
      {numbrado::qt::kNorthEastGravity, {398, 512}},
      {numbrado::qt::kWestGravity, {400, 500}},
      {numbrado::qt::kCenterGravity, {399, 500}},
      {numbrado::qt::kEastGravity, {398, 500}},
      {numbrado::qt::kSouthWestGravity, {400, 487}},
      {numbrado::qt::kSouthGravity, {399, 487}},
      {numbrado::qt::kSouthEastGravity, {398, 487}},
      {numbrado::qt::kStaticGravity, {399, 492}},  // the client stays where it is
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "gravity " << row.gravity);
    server.gravity = row.gravity;
    EXPECT_EQ(FramedRect(server), QRect(row.corner, QSize(702, 425)));
  }
}

}  // namespace
