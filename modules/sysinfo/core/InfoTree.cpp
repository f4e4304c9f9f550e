/*
 * Arranges the collected facts as a tree of labelled nodes and turns that tree into clipboard text
 * or an XML file. FillInfoTree fixes the content and order by moving a TTreeBuilder up and down
 * the levels. Both outputs walk the finished nodes recursively, parent before children, so an
 * entry added while filling appears in each of them without further work.
 */
#include "sysinfo/core/InfoTree.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace about {

namespace {

// Adds groups and items under the current node, as the tree list is filled.
class TTreeBuilder {
 public:
  // Keeps a reference, so the vector has to outlive the builder.
  explicit TTreeBuilder(std::vector<TInfoNode>& top) : top_(top) {}

  // Appends a node and makes it the current one; what follows lands inside it until the matching
  // Up.
  void Group(const QString& label) {
    Children().push_back({label.trimmed(), {}, {}});
    path_.push_back(Children().size() - 1);
  }
  void Item(const QString& label, const QString& value) {
    Children().push_back({label.trimmed(), value.trimmed(), {}});
  }
  // Chosen for real flags, but a number or a plain character pointer would also convert to bool
  // and show as Ja. Such values have to be made a QString first, as the calls below do with
  // QString::number.
  void Item(const QString& label, bool value) {
    Item(label, value ? QStringLiteral("Ja") : QStringLiteral("Nein"));
  }
  // Needs an open group, as popping an empty path is undefined. A missing call is not noticed
  // either: the next group would simply end up one level too deep.
  void Up() { path_.pop_back(); }

 private:
  // Walks from the top on each call. With the path 0, 1 it returns the children of the second node
  // inside the first top node; with an empty path, the top level itself.
  std::vector<TInfoNode>& Children() {
    std::vector<TInfoNode>* level = &top_;
    for (size_t i : path_) level = &(*level)[i].Children;
    return *level;
  }

  std::vector<TInfoNode>& top_;
  std::vector<size_t> path_;  // indexes, so that growing vectors move nothing held
};

QString FreeOfTotal(uint64_t free, uint64_t total) {
  return FormatSize(free) + u'/' + FormatSize(total);
}

QString Pixels(int width, int height) {
  return QStringLiteral("%1x%2 px").arg(width).arg(height);
}

// Labels go into an attribute because many could not be element names, such as 3dNow or
// Treiber/Plugins. The attribute has to be written before any text or child of the element.
void WriteNodes(QXmlStreamWriter& xml, const std::vector<TInfoNode>& nodes) {
  for (const TInfoNode& node : nodes) {
    xml.writeStartElement(QStringLiteral("item"));
    xml.writeAttribute(QStringLiteral("typ"), node.Label);
    if (!node.Value.isEmpty()) xml.writeCharacters(node.Value);
    WriteNodes(xml, node.Children);
    xml.writeEndElement();
  }
}

// Each line starts with its break, so a text that is not empty begins with one. Depth counts eight
// spaces a level: Hauptversion, two levels below the program name, is indented by 16.
void AppendLines(QString& text, const std::vector<TInfoNode>& nodes, int depth) {
  for (const TInfoNode& node : nodes) {
    text += QStringLiteral("\r\n") + QString(8 * depth, u' ') + node.Label;
    if (!node.Value.isEmpty()) text += QStringLiteral(": ") + node.Value;
    AppendLines(text, node.Children, depth + 1);
  }
}

}  // namespace

// The order of the calls is the order shown. Each top group is closed again before the next one
// starts, also where an optional group is added in between.
std::vector<TInfoNode> FillInfoTree(const TAboutTexts& t, const QString& programFolder,
                                    const TDatabaseFacts& database, const TSystemFacts& f) {
  std::vector<TInfoNode> top;
  TTreeBuilder b(top);

  b.Group(t.Programmname);
  b.Group(QStringLiteral("Programm"));
  b.Item(QStringLiteral("Hauptversion"), t.Hauptversion);
  b.Item(QStringLiteral("Buildversion"), t.Buildversion);
  b.Item(QStringLiteral("Versionsdatum"), t.Versionsdatum);
  b.Up();
  b.Group(QStringLiteral("Eigenschaften"));
  // No drive letters here, so no drive kind; the case of the path is kept, as it matters here.
  QString folder = programFolder;
  // Exactly one slash at the end, whether or not the caller gave one. An empty folder becomes a
  // single slash.
  if (!folder.endsWith(u'/')) folder += u'/';
  b.Item(QStringLiteral("Pfad"), folder);
  if (!t.DB_Pfad.isEmpty()) b.Item(QStringLiteral("DB-Pfad"), t.DB_Pfad);
  b.Item(QStringLiteral("Datenbankstatus"), database.StateText);
  if (!t.Datendateien.isEmpty()) b.Item(QStringLiteral("Datendateien"), t.Datendateien);
  b.Up();
  b.Group(QStringLiteral("Benutzer"));
  b.Item(QStringLiteral("Loginname"), t.LoginNameWR);
  b.Item(QStringLiteral("Kurzzeichen"), t.Kurzzeichen);
  b.Item(QStringLiteral("Mandant"), t.Mandant);
  b.Item(QStringLiteral("Firma"), t.Firma);
  b.Item(QStringLiteral("Loginzeitpunkt"), t.Loginzeitpunkt);
  // The extra group stands beside Benutzer, not in it: the Up here closes Benutzer, and the first
  // Up after the block closes whichever of the two is open. Without server facts no empty group
  // appears.
  if (!database.Properties.empty()) {
    b.Up();
    b.Group(QStringLiteral("SQL-Datenbank"));
    for (const auto& [name, value] : database.Properties) b.Item(name, value);
  }
  b.Up();
  b.Up();

  b.Group(QStringLiteral("Betriebssystem"));
  b.Item(QStringLiteral("Name"), f.OSName);
  b.Item(QStringLiteral("Art"), f.OSType);
  b.Item(QStringLiteral("ServicePack"), f.ServicePack);
  b.Item(QStringLiteral("Letzter Neustart"), DurationText(f.UptimeSeconds));
  b.Item(QStringLiteral("Online"), f.Online);
  // Stays in the tree without entries when no OpenGL version is known.
  b.Group(QStringLiteral("Treiber/Plugins"));
  if (f.OpenGLVersion) b.Item(QStringLiteral("OpenGL"), *f.OpenGLVersion);
  b.Up();
  b.Up();

  const TProcessorFacts& cpu = f.Processor;
  b.Group(QStringLiteral("System"));
  b.Group(QStringLiteral("Prozessor"));
  b.Item(QStringLiteral("Name"), cpu.Name);
  b.Item(QStringLiteral("Hersteller"), cpu.Vendor);
  b.Item(QStringLiteral("Geschwindigkeit"), QString::number(cpu.SpeedMHz) + QStringLiteral(" MHz"));
  b.Item(QStringLiteral("Prozessoren"), QString::number(cpu.Packages));
  b.Item(QStringLiteral("Phys. CPU.-Kerne"), QString::number(cpu.PhysicalCores));
  b.Item(QStringLiteral("Log. CPU-Kerne"), QString::number(cpu.LogicalCores));
  b.Item(QStringLiteral("64Bit"), cpu.Is64Bit);
  b.Item(QStringLiteral("HyperThreading"), cpu.HyperThreading);
  b.Item(QStringLiteral("MMX"), cpu.MMX);
  b.Item(QStringLiteral("3dNow"), cpu.Now3D);
  b.Item(QStringLiteral("L1-DataCache"), FormatSize(cpu.L1Data));
  b.Item(QStringLiteral("L1-CodeCache"), FormatSize(cpu.L1Code));
  b.Item(QStringLiteral("L2-Cache"), FormatSize(cpu.L2));
  b.Item(QStringLiteral("L3-Cache"), FormatSize(cpu.L3));
  b.Up();
  const TMemoryFacts& m = f.Memory;
  b.Group(QStringLiteral("Speicher"));
  b.Item(QStringLiteral("Arbeitsspeicher (Frei/Gesamt)"),
         FreeOfTotal(m.PhysicalFree, m.PhysicalTotal));
  b.Item(QStringLiteral("Auslagerungsdatei (Frei/Gesamt)"), FreeOfTotal(m.SwapFree, m.SwapTotal));
  b.Item(QStringLiteral("Virtueller Speicher (Frei/Gesamt)"),
         FreeOfTotal(m.VirtualFree, m.VirtualTotal));
  b.Up();
  b.Group(QStringLiteral("Bildschirm"));
  b.Item(QStringLiteral("Bildschirm-Auflösung"), Pixels(f.ScreenWidth, f.ScreenHeight));
  b.Item(QStringLiteral("Desktop-Auflösung"), Pixels(f.DesktopWidth, f.DesktopHeight));
  b.Item(QStringLiteral("Farben"), QString::number(f.ColorDepth) + QStringLiteral(" Bit"));
  b.Item(QStringLiteral("Frequenz"), QString::number(f.RefreshRate) + QStringLiteral(" Hz"));
  b.Up();
  b.Group(QStringLiteral("Tastatur"));
  b.Item(QStringLiteral("CapsLock"), f.CapsLock);
  b.Item(QStringLiteral("NumLock"), f.NumLock);
  b.Item(QStringLiteral("ScrollLock"), f.ScrollLock);
  // Same pattern as the database group: close the keyboard, open the battery beside it, and let
  // the shared Up below close the last one opened.
  if (f.Battery) {
    b.Up();
    b.Group(QStringLiteral("Batterien"));
    b.Item(QStringLiteral("Status"), f.Battery->Status);
    b.Item(QStringLiteral("Max.Laufzeit"), f.Battery->FullTime);
    b.Item(QStringLiteral("Laufzeit"), f.Battery->RemainingTime);
    b.Item(QStringLiteral("Prozent"), f.Battery->Percent);
  }
  b.Up();
  b.Up();

  b.Group(QStringLiteral("Benutzer"));
  b.Group(QStringLiteral("Anmeldedaten"));
  b.Item(QStringLiteral("Benutzername"), f.UserName);
  b.Item(QStringLiteral("Arbeitsgruppe"), f.Workgroup);
  b.Item(QStringLiteral("Computername"), f.ComputerName);
  b.Item(QStringLiteral("Domainname"), f.DomainName);
  b.Item(QStringLiteral("Ist Administrator"), f.IsAdministrator);
  b.Item(QStringLiteral("IP"), f.IP);
  b.Item(QStringLiteral("Kommentar"), f.Comment);
  b.Up();
  b.Group(QStringLiteral("Pfade"));
  b.Item(QStringLiteral("Profil"), f.ProfileFolder);
  b.Item(QStringLiteral("Eigene Dateien"), f.DocumentsFolder);
  b.Item(QStringLiteral("Temp"), f.TempFolder);
  b.Item(QStringLiteral("Programme"), f.ProgramsFolder);
  b.Item(QStringLiteral("Desktop"), f.DesktopFolder);
  b.Item(QStringLiteral("StartMenü"), f.StartMenuFolder);
  b.Item(QStringLiteral("Verlauf"), f.HistoryFolder);
  b.Item(QStringLiteral("InternetCache"), f.InternetCacheFolder);
  b.Item(QStringLiteral("Vorlagen"), f.TemplatesFolder);
  b.Up();
  b.Up();

  b.Group(QStringLiteral("Drucker"));
  b.Item(QStringLiteral("Standarddrucker"),
         f.DefaultPrinter.isEmpty() ? QStringLiteral("Kein Drucker") : f.DefaultPrinter);
  // Counted from zero and padded to two digits: Drucker 00, Drucker 01. The default printer is
  // listed again here if it is among the printers.
  for (int i = 0; i < f.Printers.size(); ++i)
    b.Item(QStringLiteral("Drucker %1").arg(i, 2, 10, QChar(u'0')), f.Printers[i]);
  b.Up();
  return top;
}

QString ClipboardText(const std::vector<TInfoNode>& nodes) {
  QString text;
  AppendLines(text, nodes, 0);
  return text;
}

// Swaps the extension for .xml or appends it where there is none: info.txt and info both become
// info.xml, and a.b.txt becomes a.b.xml. Dots in folder names do not count, as only the last part
// is searched.
QString XmlFileName(const QString& fileName) {
  const QFileInfo info(fileName);
  QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  // A dot in first place is part of the name, so .info becomes .info.xml and not just .xml.
  if (dot > 0) name.truncate(dot);
  // Cut from the given text, so a relative name stays as it was and gets no ./ in front.
  const QString folder = fileName.left(fileName.size() - info.fileName().size());
  return folder + name + QStringLiteral(".xml");
}

bool SaveTreeAsXml(const std::vector<TInfoNode>& nodes, const QString& appPath,
                   const QString& fileName) {
  // Writes to a temporary file that replaces the target only on commit, so an existing file keeps
  // its content if anything fails before that.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  // An XML document needs a single root, while the tree has several top nodes.
  xml.writeStartElement(QStringLiteral("Systeminformationen"));
  xml.writeAttribute(QStringLiteral("app"), appPath);
  WriteNodes(xml, nodes);
  xml.writeEndElement();
  xml.writeEndDocument();
  // The writer remembers a failed write instead of reporting it call by call, so one check after
  // the last element covers them all.
  if (xml.hasError()) {
    file.cancelWriting();
    return false;
  }
  // Putting the file in place can fail too, and the caller learns of it through this result.
  return file.commit();
}

}  // namespace about
