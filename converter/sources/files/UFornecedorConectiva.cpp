/*
 * Turns one source row into a supplier, unless the target already has one with the same document.
 * CarregaOrigem looks the document up first: a hit leaves the loaded record as it is and ends
 * there, while a miss applies the column map, whose entries write the supplier's own fields
 * directly and reach its address through the small setters.
 */
#include "converter/sources/files/UFornecedorConectiva.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <string>

using UFornecedorVorn::TFornecedorBase;
using namespace UMapaLeitura;

namespace {

void tipo(TFornecedorConectiva& fornecedor, std::string documento) {
    // Tested before the move, which gives the text away. Eleven digits give Pessoa 1, fourteen
    // give 0.
    fornecedor.Pessoa = TFornecedorConectiva::EhPessoaFisica(documento) ? 1 : 0;
    fornecedor.CPFCNPJ = std::move(documento);
}

// The address takes the city's id and CEP (the row's CEP is not read).
void cidade(TFornecedorConectiva& fornecedor, int codigoIBGE) {
    std::unique_ptr<TCidade> encontrada = CidadePorCodigoIBGE(codigoIBGE);
    fornecedor.Endereco->AtribuiCidade(*encontrada);
}

// A member pointer in the map reaches only the supplier's own fields, so the address columns need
// setters that go through Endereco, which must exist by then.
void endereco(TFornecedorConectiva& f, std::string v) { f.Endereco->Endereco = std::move(v); }
void numero(TFornecedorConectiva& f, std::string v) { f.Endereco->Numero = std::move(v); }
void bairro(TFornecedorConectiva& f, std::string v) { f.Endereco->Bairro = std::move(v); }
void complemento(TFornecedorConectiva& f, std::string v) { f.Endereco->Complemento = std::move(v); }
void fone(TFornecedorConectiva& f, std::string_view v) { f.Endereco->SetTelefone(v); }
void email(TFornecedorConectiva& f, std::string v) { f.Endereco->Email = std::move(v); }

const TMapaLeitura<TFornecedorConectiva>& mapa() {
    static const TMapaLeitura<TFornecedorConectiva> m{
        Campo("CODIGO", &TFornecedorBase::IdFornecedor),
        Campo("CNPJ_CPF", &tipo, SoDigitos),
        Campo("IE_RG", &TFornecedorBase::RGIE, SoDigitos),
        Campo("NOME", &TFornecedorBase::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &TFornecedorBase::Fantasia, MaiusculaSemAcentoAparado),
        Campo("TELEFONE", &TFornecedorBase::ContatoFone, Texto),
        Campo("NFE_CIDADE_COD", &cidade, InteiroOuZero),
        Campo("ENDERECO", &endereco, Maiuscula),
        Campo("ENDERECO_NUMERO", &numero, Texto),
        Campo("BAIRRO", &bairro, Maiuscula),
        Campo("COMPLEMENTO", &complemento, Texto),
        Campo("TELEFONE", &fone, Texto),
        Campo("EMAIL", &email, Texto),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TFornecedorConectiva::ClassInfo(), mapa());

}  // namespace

void TFornecedorConectiva::CarregaOrigem(TMemDataSet& ds) {
    // The target stores the document's digits: a document the source keeps
    // formatted is found by them too.
    mapa().Prepara(ds, ClassName());
    if (CarregaPorCPFCNPJ(SoDigitos(ds.FieldByName("CNPJ_CPF").AsString()))) {
        return;
    }
    mapa().Aplica(*this, ds);
    // Reached only when the document was not found; a supplier the target already had keeps the
    // Usuario it was stored with.
    Usuario = "IMPLANTACAO";
}

bool TFornecedorConectiva::EhPessoaFisica(std::string_view documento) {
    // Digits are counted, not characters: a CPF written 000.000.000-00 is 14 characters long but
    // has 11 digits, so it still counts as a person's.
    return URegrasLeitura::EhPessoaFisica(documento, 11, URegrasLeitura::TContagemDocumento::Digitos);
}
