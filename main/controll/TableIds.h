// The table numbers of the service object's catalogue (ControllTables.cpp), named by their
// dictionary tables. The numbers are the system's own: the data module's file numbers and stored
// data refer to them, so they never change. 52, 65-69, 74 and 83 name no table; several numbers
// share a file (the comment gives its stem where it differs from the table's).
#pragma once

#include <cstdint>

enum TableId : uint8_t {
  kTableFirm = 0,                // FIR_Table: the firm's master data, counters and settings
  kTableFirmTexts = 1,           // FIR_TX_Table (FIR): the firm's free texts
  kTableFirmPaths = 2,           // FIR_LW_Table (FIR): the firm's paths and layout names
  kTableCustomer = 3,            // DEB_Table (ADR): the address file seen as customers
  kTableSupplier = 4,            // KRE_Table (ADR): ... as suppliers
  kTableStaff = 5,               // PER_Table (ADR): ... as staff
  kTableMaterial = 6,            // MAT_Table: the material catalogue
  kTableSupplierPrice = 7,       // LIP_Table: supplier prices of the materials
  kTableStock = 8,               // LAG_Table: stock records, one per article and location
  kTableService = 9,             // LEI_Table: the services catalogue
  kTableLongText = 10,           // LTX_Table: long texts of materials and services as lines
  kTableLongTextRich = 11,       // LTX_Neu_Table (LXN): ... as rich text
  kTableServiceParts = 12,       // LMA_Table: parts lists of the services (521-byte layout)
  kTableDevice = 13,             // GER_Table: the devices catalogue
  kTableWageKind = 14,           // LHA_Table: the wage kinds
  kTableOutsideService = 15,     // FRM_Table: the outside services catalogue
  kTableDatanormText = 16,       // DTX_Table: Datanorm texts shared by many articles
  kTableProject = 17,            // FKT_Table: the project records
  kTableLot = 18,                // LOS_Table (LTP): the project chain's lots
  kTableTitle = 19,              // Titel_Table (LTP): ... its titles
  kTablePosition = 20,           // POS_Table (LTP): ... its positions
  kTablePositionLines = 21,      // POS_TXT_Table (LTP): ... with ten text lines
  kTablePositionParts = 22,      // PMA_Table: parts lists of project positions (521 bytes)
  kTablePositionText = 23,       // PTX_Table: plain long texts of project positions
  kTablePositionTextRich = 24,   // PTX_Neu_Table (PXN): RTF long texts of project positions
  kTableInvoiceLine = 25,        // ZAHL_Table (LTP): invoice lines of the booked invoices
  kTableMeasurement = 26,        // MAS_Table: measurement lines of project positions
  kTableMeasurementResult = 27,  // MASP_Table (MUF): measurement results of positions
  kTableMeasurementHead = 28,    // MASB_Table (AUF): measurement sheet heads
  kTableWar = 29,                // WAR_Table (WRS)
  kTableRab = 30,                // RAB_Table (WRS)
  kTableSet = 31,                // SET_Table
  kTableSearchKey = 32,          // SUBKey_Table (SBK): the words of the search tree
  kTableSearchLink = 33,         // SUBNr_Table (SBN): the links of the search tree
  kTableRef = 34,                // REF_Table
  kTableBlob = 35,               // BLOB_Table (BLB)
  kTableJournalOld = 36,         // JOU_Table: the invoice journal in its older layout
  kTableJournal = 37,            // JOU_TableNeu (JOU): ... in its current layout
  kTableFormula = 38,            // FOR_Table (WRS): the measurement formulas
  kTableCorrespondence = 39,     // DOC_Table: written documents of addresses and projects
  kTableUsers = 40,              // BEN_Table: users and user groups
  kTableOp = 41,                 // OP_Table
  kTableOph = 42,                // OPH_Table
  kTableCostBooking = 43,        // BEL_Table: the cost booking journal
  kTableKsh = 44,                // KSH_Table
  kTableKsp = 45,                // KSP_Table
  kTableOrderHead = 46,          // BKO_Table: heads of purchase orders
  kTableOrderPosition = 47,      // BPO_Table: ... their positions
  kTableBxn = 48,                // BXN_Table (variable-length records)
  kTableTglh = 49,               // TGLH_Table (TGH)
  kTableTglp = 50,               // TGLP_Table (TGP)
  kTableTgla = 51,               // TGLA_Table (TGA)
  kTableWarranty = 53,           // GAR_Table: serial numbers and warranties
  kTableSalesStatistics = 54,    // STA_Table: the sales statistics
  kTableStockLocation = 55,      // LLI_Table: the stock locations
  kTableCalcGroup = 56,          // GRP_Table: the calculation groups
  kTablePriceEnquiry = 57,       // PAF_Table: price-enquiry suppliers of positions
  kTableRea = 58,                // REA_Table
  kTablePaymentTerms = 59,       // ZBD_Table: payment terms of projects and partial invoices
  kTableAccessData = 60,         // ADD_Table: suppliers' access data for catalogue downloads
  kTablePaymentReceived = 61,    // ZAD_Table: payments received against invoices
  kTableDaz = 62,                // DAZ_Table (ADD)
  kTableGaeb = 63,               // GAE_Table: the GAEB data of a project
  kTableAttachment = 64,         // BAZ_Table: files and folders of addresses and projects
  kTableWStandort = 70,          // W_STANDORT (SAV)
  kTableWAnlagen = 71,           // W_ANLAGEN (SAV)
  kTableWVertrag = 72,           // W_VERTRAG (SAV)
  kTableWGeraet = 73,            // W_GERAET (SAV)
  kTableWnProj = 75,             // WN_PROJ (WPJ)
  kTableWnSto = 76,              // WN_STO (WSO)
  kTableWnAnl = 77,              // WN_ANL (WAN)
  kTableWnVer = 78,              // WN_VER (WVE)
  kTableWnGer = 79,              // WN_GER (WGE)
  kTableWnWpl = 80,              // WN_WPL (WPL)
  kTableWnWst = 81,              // WN_WST (WST)
  kTableWnWsa = 82,              // WN_WSA (WSA)
  kTableWnWpn = 84,              // WN_WPN (WPN)
  kTableWnAli = 85,              // WN_ALI (WAL)
  kTableAwardHead = 86,          // FVK_Table: award heads, one per tender of a project
  kTableAwardPosition = 87,      // FVP_Table: ... the tender's lots, titles and positions
  kTableFvl = 88,                // FVL_Table
  kTableFva = 89,                // FVA_Table
  kTableServiceParts526 = 90,    // LMA_Table526 (LMA): service parts lists, 526-byte layout
  kTablePositionParts526 = 91,   // PMA_Table526 (PMA): position parts lists, 526-byte layout
  kTableAddress = 92,            // ADR_Table (ADL): the extended addresses of an account
  kTablePlm = 93,                // PLM_Table
  kTableSiteDelivery = 94,       // LBH_Table: heads of the site delivery notes
  kTableLbp = 95,                // LBP_Table
};
