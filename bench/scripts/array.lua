local function main()
  local a, s = {}, 0
  for i = 1, 100000 do
    a[#a + 1] = i
  end
  for i = 1, #a do
    s = s + a[i]
  end
  print(#a .. " " .. s)
end
main()
