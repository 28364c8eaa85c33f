#include "converter/sources/servers/UDriverCSV.h"

#include "converter/engine/DovODBC.h"
#include "converter/sources/servers/UArquivosCSV.h"

const char* const TDriverCSV::Filtro = "Arquivo .csv|*.csv";
const char* const TDriverCSV::NomeDSN = "ArquivoCSV";

// A semicolon-separated client file with its names in the first line, and
// the schema file itself as comma-separated text without a header. The
// section names are fixed whatever file was chosen.
const char* const TDriverCSV::Schema =
    "[clientes_tuvim.csv]\r\n"
    "ColNameHeader=True\r\n"
    "Format=Delimited(;)\r\n"
    "MaxScanRows=1556\r\n"
    "CharacterSet=OEM\r\n"
    "Col1=NOME Char Width 255\r\n"
    "Col2=CPF/CNPJ Char Width 255\r\n"
    "Col3=TELEFONE Char Width 255\r\n"
    "Col4=LOGRADOURO Char Width 255\r\n"
    "Col5=NUMERO Char Width 255\r\n"
    "Col6=BAIRRO Char Width 255\r\n"
    "[schema.ini]\r\n"
    "ColNameHeader=False\r\n"
    "Format=CSVDelimited\r\n"
    "MaxScanRows=1556\r\n"
    "CharacterSet=OEM\r\n";

void TDriverCSV::SelecionaArquivo(std::string& Arquivo) { Arquivo = UArquivosCSV::PedeArquivo(*this, "", Filtro); }

void TDriverCSV::GravaSchema(const std::string& pasta) { UArquivosCSV::SubstituiArquivo(UArquivosCSV::CaminhoSchema(pasta), Schema); }

void TDriverCSV::Inicializar() {
    std::string arquivo;
    SelecionaArquivo(arquivo);
    std::string pasta = UArquivosCSV::PastaDoArquivo(arquivo);
    GravaSchema(pasta);
    CriaDSNTexto(NomeDSN, pasta);
}
