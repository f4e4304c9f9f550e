// The dataset layer in one include: TDataSet and its fields, field definitions, blob streams, data
// sources and data links.
#pragma once

#include "DBTypes.h"
#include "DataLink.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Field.h"
#include "FieldConvert.h"
#include "FieldDefs.h"
#include "FieldKinds.h"
#include "FieldValue.h"
#include "Fields.h"
#include "MasterDataLink.h"
#include "MemoryStream.h"
