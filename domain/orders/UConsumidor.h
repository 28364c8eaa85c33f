#pragma once
// The end consumer named on an order sold to the consumer client
// (TVdaConsumidor). It answers as the order's recipient for fiscal
// documents. The anonymous consumer ("CONSUMIDOR" without a document) is
// never stored.

#include "domain/masterdata/UDestinatario.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TConsumidor : public TTableRecord<TConsumidor>, public IDestinatario, public IIdentificacaoPessoa {
    DOV_ACTIVE_RECORD(TConsumidor, TTableRecord<TConsumidor>)
public:
    int32_t IdConsumidor = 0;
    std::string Nome = "CONSUMIDOR";
    std::string CnpjCpf;
    std::string RgIe;
    TEndereco& Endereco() const { return *FEndereco; }

    // The row: the address's street in Endereco and its city's name in
    // Cidade (no city is looked up on loading); the document keeps only
    // its letters and digits.
    static const TRecordSchema<TConsumidor>& Schema();

    // The anonymous consumer, with the current company's address (its city
    // included) under street "NÃO INFORMADO", number "S/N", district "NÃO
    // INFORMADO" and no telephone.
    void Initialize() override;
    // The anonymous consumer; the address stays.
    void Limpa();
    // Nothing for 0 or the id held. The consumer's row, else the person of
    // that id read as a consumer not stored yet (IdConsumidor 0); neither:
    // ERecordNotFound "Consumidor %d não encontrado !!!".
    void Load(int id) override;
    // Nothing for the anonymous consumer; else an UPDATE of its row, or an
    // INSERT under the next value of "TVDACONSUMIDOR_GEN" (made when the
    // target lacks it).
    bool Save() override;
    // A new consumer's row draws its id from the generator.
    void AdicionaCampos(TQueryBuilder& builder) override;
    void AssignTo(TActiveRecord& dest) const override;
    bool EhAnonimo() const { return Nome == "CONSUMIDOR" && CnpjCpf.empty(); }

    // --- IDestinatario: a natural person who pays no ICMS, as the consumer client ---
    uint8_t GetTipoDestinatario() override { return 1; }
    int32_t GetId() override;
    uint8_t GetPessoa() override { return 1; }
    std::string GetNome() override { return Nome; }
    std::string GetNomeFantasia() override { return Nome; }
    std::string GetCPFCNPJ() override { return CnpjCpf; }
    std::string GetRG() override { return {}; }
    std::string GetInscMunicipal() override { return {}; }
    std::string GetIE() override { return {}; }
    TEndereco& GetEndereco() override { return *FEndereco; }
    std::string GetCNAE() override { return {}; }
    uint8_t GetAtividade() override { return 1; }
    uint8_t GetIndIEDest() override { return 2; }
    uint8_t GetRegimeTributario() override { return 1; }
    bool GetCreditoOutorgado() override { return true; }
    bool GetSubstitutoTributario() override { return false; }
    void GetCreditoIcms(TCreditoIcms& creditoIcms) override { creditoIcms = TCreditoIcms{}; }
    uint8_t GetDestinoOperacao() override { return 0; }

    // --- IIdentificacaoPessoa ---
    void SetCPFCNPJ(std::string_view cpfCnpj) override { CnpjCpf = std::string(cpfCnpj); }
    int32_t GetIdCliente() override { return 0; }

private:
    std::unique_ptr<TEndereco> FEndereco;
};
