#pragma once
// The place every durable write reports to once it has reached the data
// folder: a committed settings-store transaction, a replaced save file. On
// the desktop the file system is itself durable and nobody listens; the
// browser build listens and copies the data folder to the browser's lasting
// storage, so a tab closed right after a purchase still has the purchase.
namespace platform::DurableWrite {

using Listener = void (*)();
// nullptr: nobody listens (the default).
void SetListener(Listener listener);
// Called after each durable write has succeeded.
void Done();

}  // namespace platform::DurableWrite
