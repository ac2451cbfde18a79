# Which picture of the Tango icon theme (public domain; Debian package tango-icon-theme,
# folder /usr/share/icons/Tango/scalable) stands for each image key of the window.
set(RASTREL_ICON_SOURCES
  New             actions/document-new
  Add             actions/list-add
  InFiles         mimetypes/image-x-generic
  InFolder        places/folder
  OutFolder       status/folder-open
  OutFormat       actions/document-properties
  FavFolder       places/folder-saved-search
  ImportFiles     actions/document-open
  ExportFiles     actions/document-save-as
  Exit            actions/system-log-out
  Copy            actions/edit-copy
  Delete          actions/edit-delete
  SelectAll       actions/edit-select-all
  Convert         actions/go-next
  Preferences     categories/preferences-system
  CustomConverter actions/system-search
  Help            apps/help-browser
  Email           actions/mail-message-new
  Web             apps/internet-web-browser
  Updates         apps/system-software-update
  About           status/dialog-information
)
