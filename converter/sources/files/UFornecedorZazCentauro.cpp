/*
 * Fills a supplier record and its address from one source row with a single column map, then
 * settles what needs more than one column. Simple columns go to members of the supplier; the
 * address columns go through small functions that clean the text and write it to
 * fornecedor.Endereco. The trade name is stored unconverted by the map and replaced afterwards,
 * once the name is known as well. User and active flag are fixed values set last.
 */
#include "converter/sources/files/UFornecedorZazCentauro.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <memory>
#include <string_view>

using namespace UMapaLeitura;
using TFornecedorLido = UFornecedorVorn::TFornecedor;

namespace {

// The city of the CEP's digits; 0 when no target city has it.
void cidade(TFornecedorLido& fornecedor, std::string_view cep) {
    // The search can come back with nothing, hence the test for null before the id is read. The
    // CEP is reduced to its digits first, so "01310-100" is looked up as "01310100".
    std::unique_ptr<TCidade> encontrada = CidadePorCEP(OnlyNumbers(cep));
    fornecedor.Endereco->SetIdCidade(encontrada ? encontrada->IdCidade : 0);
}
// Only an exact capital "J" gives 0; an empty or lower-case letter gives 1.
uint8_t pessoa(std::string_view letra) { return letra == "J" ? 0 : 1; }
// Shared by the seller's e-mail, as a conversion in the map, and by the supplier's own, through
// emailEndereco.
std::string email(std::string_view texto) { return SysUtils::LowerCase(RemoveAccents(texto)); }
// The street, and the house number taken out of it.
void rua(TFornecedorLido& fornecedor, std::string_view texto) {
    fornecedor.Endereco->Endereco = MaiusculaSemAcento(texto);
    // Works on the text as read, not on the converted street stored above.
    fornecedor.Endereco->Numero = URegrasLeitura::NumeroDaRua(texto);
}
void bairro(TFornecedorLido& fornecedor, std::string_view texto) { fornecedor.Endereco->Bairro = RemoveAccents(texto); }
void cep(TFornecedorLido& fornecedor, std::string_view texto) { fornecedor.Endereco->CEP = OnlyNumbers(texto); }
void complemento(TFornecedorLido& fornecedor, std::string texto) { fornecedor.Endereco->Complemento = std::move(texto); }
void caixaPostal(TFornecedorLido& fornecedor, std::string texto) { fornecedor.Endereco->CaixaPostal = std::move(texto); }
void homePage(TFornecedorLido& fornecedor, std::string texto) { fornecedor.Endereco->HomePage = std::move(texto); }
void fone(TFornecedorLido& fornecedor, std::string_view texto) { fornecedor.Endereco->SetTelefone(texto); }
void fax(TFornecedorLido& fornecedor, std::string_view texto) { fornecedor.Endereco->Fax = OnlyNumbers(texto); }
void emailEndereco(TFornecedorLido& fornecedor, std::string_view texto) { fornecedor.Endereco->Email = email(texto); }

// The map is typed on the common supplier class, not on this reader, which works because
// CarregaOrigem passes itself as that base. CEP appears twice: the first entry finds the city, the
// later one stores the digits in the address.
const TMapaLeitura<TFornecedorLido>& mapa() {
    using F = UFornecedorVorn::TFornecedorBase;
    static const TMapaLeitura<TFornecedorLido> m{
        Campo("CEP", &cidade, Texto),
        Campo("CODIGO", &F::IdFornecedor),
        Campo("NOME", &F::Nome, MaiusculaSemAcento),
        // Made the trade name, or the name, after the map.
        Campo("FANTASIA", &F::Fantasia),
        Campo("PESSOA", &F::Pessoa, pessoa),
        Campo("CPFCNPJ", &F::CPFCNPJ, SoDigitos),
        Campo("RGIE", &F::RGIE),
        Campo("ORGAOEXPEDIDOR", &F::OrgaoExpedidor),
        Campo("DATACADASTRO", &F::DataCadastro, URegrasLeitura::DataCadastroOuHoje),
        Campo("OBS", &F::Obs, ULeituraTexto::Linhas),
        Campo("CONTATO", &F::Contato, MaiusculaSemAcento),
        Campo("FONECONTATO", &F::ContatoFone, SoDigitos),
        Campo("NOMEVENDEDOR", &F::VendedorNome, MaiusculaSemAcento),
        Campo("FONECOMERVEND", &F::VendedorFoneCom, SoDigitos),
        Campo("FONERESIDVEND", &F::VendedorFoneRes, SoDigitos),
        Campo("CELULARVEND", &F::VendedorFoneCel, SoDigitos),
        Campo("EMAILVEND", &F::VendedorEmail, email),
        Campo("ENDERECO", &rua, Texto),
        Campo("BAIRRO", &bairro, Texto),
        Campo("CEP", &cep, Texto),
        Campo("COMPLEMENTO", &complemento, Texto),
        Campo("CAIXAPOSTAL", &caixaPostal, Texto),
        Campo("HOMEPAGE", &homePage, Texto),
        Campo("FONE", &fone, Texto),
        Campo("FAX", &fax, Texto),
        Campo("EMAIL", &emailEndereco, Texto),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TFornecedorZazCentauro::ClassInfo(), mapa());

}  // namespace

void TFornecedorZazCentauro::CarregaOrigem(TMemDataSet& ds) {
    mapa().Aplica(*this, ds);
    NumeroDaOrigem = true;
    // Needs both Fantasia and Nome from the map, so it cannot become a map entry of its own
    // column. Nome is already converted at this point, and a supplier without a trade name gets it
    // in that form.
    Fantasia = URegrasLeitura::FantasiaOuNome(Fantasia, Nome);
    Usuario = "IMPLANTACAO";
    Ativo = true;
}
