// The game installer's install record ("Setup.dat"): its path and its lines
// in file order, each an opaque byte string that carries its own ending.
// The update run loads it, adds an entry for each file it copied, and saves
// it, so that a later uninstall removes those files too.
#pragma once

#include <list>
#include <string>

class UnInstallInfo {
 public:
  // Loads the record at once; a record that cannot be read starts empty.
  explicit UnInstallInfo(std::string filePath);
  virtual ~UnInstallInfo();
  UnInstallInfo(const UnInstallInfo &) = delete;
  UnInstallInfo &operator=(const UnInstallInfo &) = delete;

  // Replaces Lines with the record's lines. False, with Lines empty, when
  // the record could not be opened or read whole. Shows nothing.
  bool Load();

  // Appends the line unless an equal one (same bytes, ending included) is
  // present. A last line without an ending gets CR LF first, so that the
  // new line starts on a line of its own.
  void AddLine(std::string line);

  // What a save came to, or would come to.
  enum SaveResult {
    Saved,
    NotCreated,  // the record may not be written or replaced
    NotWritten,  // its text could not be written, or its lines are not known
  };

  // Rewrites the record from Lines. The text is written to a file beside
  // the record, which replaces the record only once it is complete and on
  // the disk, so a failed save leaves the record as it was. A record that
  // exists but could not be read whole is never replaced. False on any
  // failure; a record that cannot be created or replaced shows a message
  // with its path as caption.
  bool Save();

  // The same, showing nothing: the caller shows the record's own message
  // for NotCreated, when it is ready to.
  SaveResult SaveQuietly();

  // What a save would come to now, found without writing anything: the
  // record exists but could not be read whole (NotWritten), or it may not
  // be replaced: read-only, a folder, held open by another program beyond
  // a moment (NotCreated). Shows nothing.
  SaveResult CheckSave() const;

  // "ファイル作成失敗", with the record's path as the caption.
  void ShowCreationFailure() const;

  std::string FilePath;
  std::list<std::string> Lines;

 private:
  // Set when the last load found the record but could not read it whole:
  // its lines are not in Lines, so saving would lose them.
  bool unreadRecord_ = false;
};
