/* Tailsweep sample skin: a calm slate-blue look.
   To use it, copy the folder "x" beside the program (program folder/x/o.cjs).
   The file is a style sheet; any style sheet works here. */

QWidget {
  color: #1f2a36;
}

QWidget#Form1 {
  background-color: #e6ecf2;
}

QGroupBox {
  background-color: #e6ecf2;
  border: 1px solid #9aabbd;
  border-radius: 6px;
  margin-top: 10px;
  padding-top: 6px;
}

QGroupBox::title {
  subcontrol-origin: margin;
  left: 10px;
  padding: 0 4px;
  color: #2d4a6b;
}

QRadioButton {
  background-color: transparent;
}

/* A sheet that styles radio buttons must draw their indicators too. */
QRadioButton::indicator {
  width: 12px;
  height: 12px;
  border: 1px solid #7f93a8;
  border-radius: 7px;
  background-color: #ffffff;
}

QRadioButton::indicator:checked {
  background-color: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,
                                    stop: 0 #2d4a6b, stop: 0.5 #2d4a6b, stop: 0.6 #ffffff,
                                    stop: 1 #ffffff);
}

QPushButton {
  background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #fbfcfe, stop: 1 #d3dde8);
  border: 1px solid #7f93a8;
  border-radius: 5px;
  padding: 3px 10px;
  color: #1d3552;
}

QPushButton:hover {
  background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 1 #c2d4e8);
  border-color: #4f77a3;
}

QPushButton:pressed {
  background-color: #b7c9dd;
}

QLineEdit {
  background-color: #ffffff;
  border: 1px solid #9aabbd;
  border-radius: 3px;
  padding: 2px 4px;
  selection-background-color: #4f77a3;
}

QTreeView, QListView {
  background-color: #ffffff;
  alternate-background-color: #f3f6f9;
  border: 1px solid #9aabbd;
  selection-background-color: #4f77a3;
  selection-color: #ffffff;
}

QHeaderView::section {
  background-color: #d3dde8;
  border: none;
  border-right: 1px solid #9aabbd;
  border-bottom: 1px solid #9aabbd;
  padding: 3px 6px;
}

QProgressBar {
  background-color: #ffffff;
  border: 1px solid #7f93a8;
  border-radius: 4px;
  text-align: center;
}

QProgressBar::chunk {
  background-color: #6f97c4;
  border-radius: 3px;
}

QMessageBox, QInputDialog, QFileDialog {
  background-color: #e6ecf2;
}
